// The pause of the command-line sender: no windows to keep alive, so it only has to be exact.
// One implementation per platform (pause_precise_posix.cpp, pause_precise_win32.cpp).
#pragma once

#include <chrono>

namespace signlink {

// Returns once at least `milliseconds` have passed on the system's monotonic clock, and as
// soon after as the machine allows: it sleeps through most of the wait and watches the clock
// for the rest, since a sleep alone overshoots by tens of microseconds or more, which 300
// paced message bytes add up.
void PausePrecise(unsigned milliseconds);

// The same until `due` on the monotonic clock (at once when it has passed): the paced bytes
// of a message, each due a pace after the one before.
void PausePreciseUntil(std::chrono::steady_clock::time_point due);

}  // namespace signlink
