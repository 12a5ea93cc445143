// Writing whole commands and reading the sign's reply on the port opened with OpenPort.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace signlink {

// One WritePortByte per byte, first byte first, without pauses.
void WriteCommand(const std::string& command);

// The paced form used for the message: before each byte, `beforeByte` (the caller's progress
// count; may be empty) and a Pause of `pauseMs`, then the byte.
void WriteCommandPaced(const std::string& command, unsigned pauseMs, const std::function<void()>& beforeByte);

// The sign's reply read with ReadPortByte: true only for exactly "ACK".
bool ReadSignReply();

}  // namespace signlink
