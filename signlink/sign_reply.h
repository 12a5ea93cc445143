// The sign's answer to the time-zone command: "ACK" when it accepted the commands.
#pragma once

#include <functional>
#include <string>

namespace signlink {

// Reads one byte into *target and returns how many bytes it read (0 on a time-out, leaving
// *target as it was), like ReadPortByte.
using ByteReader = std::function<int(unsigned char* target)>;

// What came back, for a caller that must tell silence from a wrong answer.
struct SignReply {
  bool acknowledged = false;  // exactly "ACK"
  std::string received;       // the bytes that arrived, in order; empty when the sign was silent
};

// Three reads into a zeroed buffer, a fourth when the first byte is "N" (a negative reply is
// four bytes long). Acknowledged only when exactly "ACK" was read; later bytes are never read.
SignReply ReadSignReplyBytes(const ByteReader& readByte);

// The same, as the window keeps it: true only for "ACK".
bool ReadSignReply(const ByteReader& readByte);

}  // namespace signlink
