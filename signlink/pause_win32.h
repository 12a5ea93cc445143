// Waiting without freezing the windows: the senders pace their bytes and commands with
// Pause, which keeps handling window messages while it waits.
#pragma once

namespace signlink {

// Handles the application's pending window messages. The form layer installs its own
// (the application object's ProcessMessages); without one, Pause dispatches them itself.
using MessagePump = void (*)();
void SetPauseMessagePump(MessagePump pump);

// Returns once at least `milliseconds` have passed, handling window messages meanwhile.
// Pause(0) returns at once.
void Pause(unsigned milliseconds);

}  // namespace signlink
