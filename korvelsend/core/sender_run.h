// One run of the sender: the window's order of opening, writing, pausing, reading and
// closing, on whatever line the platform gives it.
#pragma once

#include <ostream>
#include <string>

#include "message_pace.h"
#include "sender_frames.h"
#include "sender_options.h"

namespace korvelsend {

// UnknownServer: the name of a network sign's server does not resolve.
enum class LineOpen { Opened, CannotOpen, Busy, UnknownServer };

// The sign's port as the sender uses it: the Win32 COM port, a POSIX tty, a connection to a
// network serial server, or a test's fake.
class SignLine {
 public:
  virtual ~SignLine() = default;
  // Opens the port for one operation; on failure `reason` says why in the system's words.
  virtual LineOpen Open(std::string* reason) = 0;
  // False when the byte did not go out: the port has failed (FailureReason says why).
  virtual bool WriteByte(unsigned char value) = 0;
  // 1 with the byte, 0 after the 1.1 s time-out, -1 when the port has failed.
  virtual int ReadByte(unsigned char* target) = 0;
  // Why a write or read failed, in the system's words.
  virtual std::string FailureReason() const = 0;
  // Lets the written bytes leave (for a bounded time) and releases the port. False when they
  // could not all leave (FailureReason says why); the port is released all the same.
  virtual bool Close() = 0;
  // A wait of exactly that length (the 200 ms and 50 ms between commands).
  virtual void Pause(unsigned milliseconds) = 0;
  // The pause before each byte of the message.
  virtual void PauseBeforeMessageByte(const signlink::MessagePace& pace) = 0;
};

// The pace of the message's bytes in force: --pace, or else the platform's own.
signlink::MessagePace PaceInForce(const SenderOptions& options, const signlink::MessagePace& platformPace);

// For each sign: the message (each byte after the pause in force, the port closed and 200 ms
// left before anything more), then the clock step (clock, 50 ms, hour format, 50 ms, time
// zone, the reply, the port closed, and 50 ms before the next sign); or the ID reset alone.
// Stops at a port that cannot be opened or that fails while in use; a sign that does not
// acknowledge is reported and the others still get theirs. Returns the exit code (the first
// failure's); what went wrong is written to `problems`.
int RunSender(const SenderOptions& options, const signlink::MessagePace& platformPace, SignLine& line,
              const PcClock& pc, std::ostream& problems);

}  // namespace korvelsend
