/*
 * Drives a SignLink through one action. WriteCommand sends a command's bytes back to back, and
 * WritePacedMessage waits before each byte, either for a tick step or until the PaceSchedule
 * started at entry says the byte is due. AwaitSignReply gathers the answer under one deadline.
 */
#include "sign_exchange.h"

namespace signlink {

bool WriteCommand(SignLink& line, const std::string& command) {
  for (char byte : command) {
    if (!line.WriteByte(static_cast<unsigned char>(byte))) return false;
  }
  return true;
}

bool WritePacedMessage(SignLink& line, const std::string& command, const MessagePace& pace,
                       const std::function<void()>& beforeByte) {
  PaceSchedule schedule(LinkClock::now(), std::chrono::milliseconds(pace.fixedMs));
  for (char byte : command) {
    if (beforeByte) beforeByte();
    if (pace.IsTickStep()) {
      line.PauseForTickStep();
    } else {
      line.PauseUntil(schedule.Due());
    }
    // Taken before WriteByte, so the schedule is told when this byte began to go out, not when the
    // write returned.
    const LinkClock::time_point writing = LinkClock::now();
    if (!line.WriteByte(static_cast<unsigned char>(byte))) return false;
    schedule.Written(writing);
  }
  return true;
}

SignReply AwaitSignReply(SignLink& line, std::chrono::milliseconds bound) {
  const LinkClock::time_point deadline = LinkClock::now() + bound;
  SignReply reply;
  // Three until the first byte is known. A first byte of "N" raises it to four, so one more byte
  // is awaited.
  std::size_t length = 3;
  while (reply.received.size() < length) {
    unsigned char byte = 0;
    const int got = line.ReadByteBy(deadline, &byte);
    if (got < 0) {
      reply.lineFailed = true;
      return reply;
    }
    if (got == 0) return reply;  // not whole by the deadline
    reply.received += static_cast<char>(byte);
    if (reply.received.size() == 1) length = SignReply::LengthAfter(reply.received[0]);
  }
  reply.whole = true;
  return reply;
}

}  // namespace signlink
