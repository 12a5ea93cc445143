#pragma once

#include <optional>
#include <string>

namespace signsim {

// The signs behind a network serial server in raw TCP mode: a listening socket on a loopback
// address, whose connections, one at a time, carry the line's bytes both ways.
class TcpListener {
 public:
  // `address` is PORT, 127.0.0.1:PORT or [::1]:PORT; port 0 takes a free one. Only loopback
  // addresses are taken: the simulator is for tests on this machine.
  static std::optional<TcpListener> listen_on(const std::string& address, std::string* error);

  TcpListener(TcpListener&& other) noexcept;
  TcpListener& operator=(TcpListener&& other) noexcept;
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;
  ~TcpListener();

  int fd() const { return fd_; }
  // How a sender names it: "socket://127.0.0.1:4001", "socket://[::1]:4001".
  const std::string& port_name() const { return port_name_; }

 private:
  TcpListener(int fd, std::string port_name) : fd_(fd), port_name_(std::move(port_name)) {}

  int fd_ = -1;
  std::string port_name_;
};

// Writes `text` to `path` in one step (a temporary file, then rename), so whoever waits for the
// file never reads it half written.
bool publish_file(const std::string& path, const std::string& text, std::string* error);

}  // namespace signsim
