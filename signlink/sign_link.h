// An open line to the signs, as one action (a transfer, an ID reset, a run of the command-line
// sender) uses it from its opening to its close: a COM port, a tty, a connection to a network
// serial server, or a test's fake. What is sent on it, and when, is decided by the portable code
// above it (the paced message, the clock step and its answer); each platform only says how a
// byte goes out or comes in, and how it waits meanwhile.
#pragma once

#include <chrono>
#include <string>

namespace signlink {

using LinkClock = std::chrono::steady_clock;

class SignLink {
 public:
  virtual ~SignLink() = default;

  // Writes one byte. False when it did not go out: the line has failed (FailureReason says why)
  // and stays failed for the rest of the action.
  virtual bool WriteByte(unsigned char value) = 0;

  // Waits until `deadline` at the latest for one byte: 1 with the byte in *target, 0 when none
  // came by then (*target unchanged), -1 when the line has failed (hung up, reset, gone).
  virtual int ReadByteBy(LinkClock::time_point deadline, unsigned char* target) = 0;

  // Drops whatever has arrived and not been read, so that it cannot pass for a later answer.
  virtual void DiscardInput() = 0;

  // Why a write or read failed, in the system's words.
  virtual std::string FailureReason() const = 0;

  // A wait of exactly that length: the 200 ms after the message, the 50 ms between commands.
  virtual void Pause(unsigned milliseconds) = 0;

  // Returns once `due` has come (at once when it has passed): the fixed pace of the message.
  virtual void PauseUntil(LinkClock::time_point due) = 0;

  // Returns once the system's tick count has moved on by one step: the default pace of the
  // message on Windows.
  virtual void PauseForTickStep() = 0;
};

}  // namespace signlink
