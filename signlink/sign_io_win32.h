// Writing whole commands and reading the sign's reply on an open port.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "message_pace.h"
#include "serial_port_win32.h"

namespace signlink {

// One WritePortByte per byte, first byte first, without pauses. Stops at the first byte that
// does not go out and returns false (the port's PortFailed then says why).
bool WriteCommand(SerialPort& port, const std::string& command);

// The paced form used for the message: before each byte, `beforeByte` (the caller's progress
// count; may be empty) and the pause of `pace`, then the byte. Stops and returns false as
// WriteCommand does.
bool WriteCommandPaced(SerialPort& port, const std::string& command, const MessagePace& pace,
                       const std::function<void()>& beforeByte);

// The sign's reply read with ReadPortByte: true only for exactly "ACK". A port that fails
// while it is read gives false, with PortFailed set.
bool ReadSignReply(SerialPort& port);

}  // namespace signlink
