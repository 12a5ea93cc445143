// One connection to a network serial server in raw TCP mode: the bytes written go to the
// sign's serial line as they are, and the sign's answer comes back the same way. Opened once
// for a whole run and closed at its end, as the sender opens a COM port: a server that allows
// one client at a time then cannot give the line to another sender halfway.
#pragma once

#include <chrono>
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
  // unreachable, or no answer in 5 s). `reason` says why in the system's words. A server that
  // takes the connection only to close it at once, with or without words ("Port already in
  // use"), holds the line for another client: Busy, with its words as the reason.
  LineOpen Open(const NetworkPort& port, std::string* reason);

  // Sends one byte at once (no coalescing, so the pacing reaches the server). False when the
  // connection failed or took no byte for a second; Error() says why.
  bool WriteByte(unsigned char value);

  // Waits until `deadline` at the latest for one byte: 1, 0 when none came by then (target
  // unchanged), or -1 when the connection failed or the server closed it.
  int ReadByteBy(std::chrono::steady_clock::time_point deadline, unsigned char* target);

  // Drops what has arrived and not been read.
  void DiscardInput();

  // Waits a bounded time for the server to take every byte sent, then closes. False when it
  // did not, at once when the server has closed the connection; Error() says why. True when
  // nothing is open.
  bool Close();

  const std::string& Error() const { return error_; }

 private:
  bool Failed(const std::string& why);
  // After the connection is made: Busy, with the server's words, when it closes at once.
  LineOpen TurnedAway(std::string* reason);

  std::intptr_t socket_ = -1;  // a descriptor, or a Windows SOCKET
  std::string error_;
};

}  // namespace korvelsend
