// Waiting without freezing the windows: the senders pace their bytes and commands with
// Pause, which keeps handling window messages while it waits.
#pragma once

#include <chrono>

#include "message_pace.h"

namespace signlink {

// Handles the application's pending window messages. The form layer installs its own
// (the application object's ProcessMessages); without one, Pause dispatches them itself.
using MessagePump = void (*)();
void SetPauseMessagePump(MessagePump pump);

// Returns once at least `milliseconds` have passed, handling window messages meanwhile.
// Pause(0) returns at once. Measured by the performance counter: it lasts its length to the
// millisecond whatever the step of the system timer.
void Pause(unsigned milliseconds);

// The same until `due` on the monotonic clock (at once, after one look at the messages, when
// it has passed): the fixed pace of the message, each byte due a pace after the one before.
void PauseUntil(std::chrono::steady_clock::time_point due);

// Handles the pending window messages once, with the installed pump: for waits that cannot
// sleep in a message wait (a port read or write cut into slices).
void PumpMessages();

// The pause before each byte of the message command, handling window messages meanwhile:
// until GetTickCount has moved on by one step (about 15.6 ms on Windows, 1 ms under Wine), or
// a Pause of the fixed length the operator chose.
void PauseBeforeMessageByte(const MessagePace& pace);

// The step of GetTickCount on this PC, watched over a few steps (for people and benchmarks).
double MeasuredTickStepMs();

}  // namespace signlink
