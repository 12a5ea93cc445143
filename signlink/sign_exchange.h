// What goes over an open line in one action, the same for the window and the command-line
// sender on every platform: whole commands, the paced message, and the sign's answer.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "message_pace.h"
#include "sign_link.h"
#include "sign_reply.h"

namespace signlink {

// One WriteByte per byte, first byte first, without pauses. Stops at the first byte that does
// not go out and returns false (the line's FailureReason then says why).
bool WriteCommand(SignLink& line, const std::string& command);

// The message command, paced: before each byte `beforeByte` (the window's progress count; may
// be empty), then the pause of `pace`, then the byte. A fixed pace keeps to the clock: the
// bytes are due a pace apart from the start (PaceSchedule), so that whatever runs in the pause
// (the progress bar, the window's messages) comes out of it rather than on top of it. Stops
// and returns false as WriteCommand does.
bool WritePacedMessage(SignLink& line, const std::string& command, const MessagePace& pace,
                       const std::function<void()>& beforeByte);

// The whole answer must have come this long after the time-zone command's last byte.
const std::chrono::milliseconds kAnswerBound{1100};

// Reads the sign's answer against one deadline, `bound` from now, for the whole of it: three
// bytes, four when the first is "N". Stops at the first byte that has not come by the
// deadline, or at a line that fails; later bytes (after "ACK") are never read.
SignReply AwaitSignReply(SignLink& line, std::chrono::milliseconds bound = kAnswerBound);

}  // namespace signlink
