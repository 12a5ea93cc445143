/*
 * Parses a loopback address and opens a listening TCP socket on it. It then records the port that
 * was actually bound, so a request for port 0 still yields a usable name. TcpListener alone owns
 * the descriptor: a move hands it over and leaves -1 behind, and the destructor or a move
 * assignment closes it. publish_file writes beside its target under a per-process name and renames
 * the result into place.
 */
#include "tcp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

namespace signsim {
namespace {

std::optional<TcpListener> fail(std::string* error, const std::string& why) {
  *error = why;
  return std::nullopt;
}

std::optional<int> port_number(const std::string& digits) {
  // Allowing at most five digits and nothing else keeps stoi from throwing. "70000" passes here
  // and is refused below, while "4a" and "" are refused here.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int number = std::stoi(digits);
  if (number > 65535) return std::nullopt;
  return number;
}

}  // namespace

std::optional<TcpListener> TcpListener::listen_on(const std::string& address, std::string* error) {
  const std::string usage = "--tcp: give PORT, 127.0.0.1:PORT or [::1]:PORT (loopback only, PORT 0 for a free one)";
  std::string host = "127.0.0.1";
  std::string digits = address;
  // The last colon splits host from port. "[::1]:4001" gives the host "[::1]", and a bare "4001"
  // keeps the default host. An unbracketed "::1" leaves the host ":" and is refused.
  if (const std::size_t colon = address.rfind(':'); colon != std::string::npos) {
    host = address.substr(0, colon);
    digits = address.substr(colon + 1);
  }
  const std::optional<int> port = port_number(digits);
  if (!port) return fail(error, usage);
  const bool v6 = host == "[::1]";
  if (!v6 && host != "127.0.0.1") return fail(error, usage);

  const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(error, std::string("socket: ") + std::strerror(errno));
  // Wrapping the descriptor at once lets every early return below close it through the destructor.
  TcpListener listener(fd, {});
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_storage bound{};
  socklen_t length;
  if (v6) {
    auto& in6 = reinterpret_cast<sockaddr_in6&>(bound);
    in6.sin6_family = AF_INET6;
    in6.sin6_addr = in6addr_loopback;
    in6.sin6_port = htons(static_cast<std::uint16_t>(*port));
    length = sizeof in6;
  } else {
    auto& in4 = reinterpret_cast<sockaddr_in&>(bound);
    in4.sin_family = AF_INET;
    in4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in4.sin_port = htons(static_cast<std::uint16_t>(*port));
    length = sizeof in4;
  }
  // getsockname overwrites `bound` with the real address, which turns a requested port 0 into the
  // port actually chosen.
  if (bind(fd, reinterpret_cast<sockaddr*>(&bound), length) != 0 || ::listen(fd, 4) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    return fail(error, "listen on " + address + ": " + std::strerror(errno));
  }
  const std::uint16_t chosen = ntohs(v6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                        : reinterpret_cast<sockaddr_in&>(bound).sin_port);
  listener.port_name_ = "socket://" + host + ":" + std::to_string(chosen);
  return listener;
}

TcpListener::TcpListener(TcpListener&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), port_name_(std::move(other.port_name_)) {}

TcpListener& TcpListener::operator=(TcpListener&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    port_name_ = std::move(other.port_name_);
  }
  return *this;
}

TcpListener::~TcpListener() {
  if (fd_ >= 0) close(fd_);
}

bool publish_file(const std::string& path, const std::string& text, std::string* error) {
  // The process id in the temporary name keeps two simulators that publish the same path from
  // sharing one temporary.
  const std::string temp = path + ".signsim-" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      *error = "cannot write " + temp;
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    *error = "rename " + temp + " to " + path + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace signsim
