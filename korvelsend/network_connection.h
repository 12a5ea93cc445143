// One connection to a network serial server in raw TCP mode: the bytes written go to the
// sign's serial line as they are, and the sign's answer comes back the same way. Opened for
// each operation and closed at its end, as the sender opens a COM port.
#pragma once

#include <cstdint>
#include <string>

#include "network_port_name.h"
#include "sender_run.h"

namespace korvelsend {

class NetworkConnection {
 public:
  NetworkConnection() = default;
  ~NetworkConnection();
  NetworkConnection(const NetworkConnection&) = delete;
  NetworkConnection& operator=(const NetworkConnection&) = delete;

  // Resolves the server's name and connects within a bounded time: UnknownServer when the
  // name does not resolve, CannotOpen when no address of it takes the connection (refused,
  // unreachable, or no answer in 5 s). `reason` says why in the system's words.
  LineOpen Open(const NetworkPort& port, std::string* reason);

  // Sends one byte at once (no coalescing, so the pacing reaches the server). False when the
  // connection failed or took no byte for a second; Error() says why.
  bool WriteByte(unsigned char value);

  // Waits at most 1.1 s for one byte: 1, 0 on a time-out (target unchanged), or -1 when the
  // connection failed or the server closed it.
  int ReadByte(unsigned char* target);

  // Waits a bounded time for the server to take every byte sent, then closes. False when it
  // did not; Error() says why. True when nothing is open.
  bool Close();

  const std::string& Error() const { return error_; }

 private:
  bool Failed(const std::string& why);

  std::intptr_t socket_ = -1;  // a descriptor, or a Windows SOCKET
  std::string error_;
};

}  // namespace korvelsend
