// Writing whole commands and reading the sign's reply on the port opened with OpenPort.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "message_pace.h"

namespace signlink {

// One WritePortByte per byte, first byte first, without pauses. Stops at the first byte that
// does not go out and returns false (PortFailed then says why).
bool WriteCommand(const std::string& command);

// The paced form used for the message: before each byte, `beforeByte` (the caller's progress
// count; may be empty) and the pause of `pace`, then the byte. Stops and returns false as
// WriteCommand does.
bool WriteCommandPaced(const std::string& command, const MessagePace& pace, const std::function<void()>& beforeByte);

// The sign's reply read with ReadPortByte: true only for exactly "ACK". A port that fails
// while it is read gives false, with PortFailed set.
bool ReadSignReply();

}  // namespace signlink
