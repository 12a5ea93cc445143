// The sign's answer to the time-zone command: "ACK" when it accepted the commands.
#pragma once

#include <string>

namespace signlink {

// What came back, for a caller that must tell a wrong answer from a late or missing one and
// from a line that failed.
struct SignReply {
  std::string received;     // the bytes that arrived in time, in order; empty when none did
  bool whole = false;       // three bytes, or four after an "N", all in time
  bool lineFailed = false;  // the line failed while the answer was awaited

  // Exactly "ACK": the sign accepted the commands.
  bool Acknowledged() const { return whole && received == "ACK"; }
  // The bytes of a whole answer: three, or four when the first is "N".
  static std::size_t LengthAfter(char first) { return first == 'N' ? 4 : 3; }
};

}  // namespace signlink
