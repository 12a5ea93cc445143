// The sign's answer to the time-zone command: "ACK" when it accepted the commands.
#pragma once

#include <functional>

namespace signlink {

// Reads one byte into *target and returns how many bytes it read (0 on a time-out, leaving
// *target as it was), like ReadPortByte.
using ByteReader = std::function<int(unsigned char* target)>;

// Three reads into a zeroed buffer, a fourth when the first byte is "N" (a negative reply is
// four bytes long). True only when exactly "ACK" was read; later bytes are never read.
bool ReadSignReply(const ByteReader& readByte);

}  // namespace signlink
