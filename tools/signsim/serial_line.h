#pragma once

#include <optional>
#include <string>

namespace signsim {

// The signs' end of the serial line: a fresh pseudo-terminal, or an existing tty.
class SerialLine {
 public:
  // The device the controller opens is the pty's slave. signsim keeps a descriptor of the
  // slave open itself: otherwise every time the controller closes its port the master would
  // read EIO, and the raw settings would be lost before the next open.
  static std::optional<SerialLine> open_pty(std::string* error);
  static std::optional<SerialLine> open_tty(const std::string& device, std::string* error);

  SerialLine(SerialLine&& other) noexcept;
  SerialLine& operator=(SerialLine&& other) noexcept;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;
  ~SerialLine();

  int fd() const { return io_fd_; }             // read the controller's bytes, write replies
  const std::string& device() const { return device_; }  // what the controller opens

 private:
  SerialLine(int io_fd, int held_fd, std::string device);
  void close_all();

  int io_fd_ = -1;
  int held_fd_ = -1;
  std::string device_;
};

}  // namespace signsim
