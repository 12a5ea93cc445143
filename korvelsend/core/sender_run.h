// One run of the sender: the window's order of opening, writing, pausing, reading and
// closing, on whatever line the platform gives it.
#pragma once

#include <ostream>
#include <string>

#include "sender_frames.h"
#include "sender_options.h"

namespace korvelsend {

enum class LineOpen { Opened, CannotOpen, Busy };

// The sign's port as the sender uses it: the Win32 COM port, a POSIX tty, or a test's fake.
class SignLine {
 public:
  virtual ~SignLine() = default;
  // Opens the port for one operation; on failure `reason` says why in the system's words.
  virtual LineOpen Open(std::string* reason) = 0;
  virtual void WriteByte(unsigned char value) = 0;
  // 1 with the byte, or 0 after the 1.1 s time-out.
  virtual int ReadByte(unsigned char* target) = 0;
  virtual void Close() = 0;
  virtual void Pause(unsigned milliseconds) = 0;
};

// For each sign: the message (its bytes paced by a 1 ms pause each, the port closed and 200 ms
// left before anything more), then the clock step (clock, 50 ms, hour format, 50 ms, time
// zone, the reply, the port closed, and 50 ms before the next sign); or the ID reset alone. Stops at a port that cannot
// be opened; a sign that does not acknowledge is reported and the others still get theirs.
// Returns the exit code (the first failure's); what went wrong is written to `problems`.
int RunSender(const SenderOptions& options, SignLine& line, const PcClock& pc, std::ostream& problems);

}  // namespace korvelsend
