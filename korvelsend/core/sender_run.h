// One run of the sender: the window's order of writing, pausing and reading, on one line that
// the platform gives it, opened once for the whole run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "message_pace.h"
#include "sender_frames.h"
#include "sender_options.h"
#include "sign_link.h"

namespace korvelsend {

// UnknownServer: the name of a network sign's server does not resolve.
enum class LineOpen { Opened, CannotOpen, Busy, UnknownServer };

// The sign's port as the sender uses it: the Win32 COM port, a POSIX tty, a connection to a
// network serial server, or a test's fake; once open, an action's line (signlink::SignLink).
class SignLine : public signlink::SignLink {
 public:
  // Opens the port for the run; on failure `reason` says why in the system's words (for a
  // network server that turned the connection away, in the server's own words).
  virtual LineOpen Open(std::string* reason) = 0;
  // Lets the written bytes leave (for a bounded time) and releases the port. False when they
  // could not all leave (FailureReason says why); the port is released all the same.
  virtual bool Close() = 0;
};

// What became of one sign in a run, for a caller that reports sign by sign.
enum class SignResult {
  NotSent,       // the run stopped before this sign's turn (or the port could not be had)
  Sent,          // its message went out; a message alone is never confirmed
  Acknowledged,  // its clock step was answered "ACK"
  NoAnswer,      // its whole answer did not come in time
  OtherAnswer,   // it answered something other than "ACK"
  LineFailed,    // the line failed during its turn
};

struct SignReport {
  int sign = 1;
  SignResult result = SignResult::NotSent;
  std::string received;  // the answer's bytes that came in time
};

// The pace of the message's bytes in force: --pace, or else the platform's own.
signlink::MessagePace PaceInForce(const SenderOptions& options, const signlink::MessagePace& platformPace);

// Opens the line once and keeps it for the whole run, so that no other sender can take the
// port (or a network server's only connection) between two commands. For each sign: the
// message (each byte after the pause in force, then 200 ms before anything more), then the
// clock step (clock, 50 ms, hour format, 50 ms, time zone, the answer awaited against one
// deadline, and 50 ms before the next sign); or the ID reset alone. Then the line is closed.
// Stops at a port that cannot be opened or that fails while in use; a sign that does not
// acknowledge is reported and the others still get theirs. Returns the exit code (the first
// failure's); what went wrong is written to `problems`. When `reports` is given, it receives
// one report per sign named (none for an ID reset, which every sign takes unasked).
int RunSender(const SenderOptions& options, const signlink::MessagePace& platformPace, SignLine& line,
              const PcClock& pc, std::ostream& problems, std::vector<SignReport>* reports = nullptr);

}  // namespace korvelsend
