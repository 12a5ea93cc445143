#pragma once

#include <signal.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "simulator.h"

namespace signsim {

std::int64_t monotonic_us();

// Feeds the simulator whatever arrives on `fd` and writes its replies when due, without ever
// blocking on a late reply. Waits with `wait_mask` in force, so stop signals that are blocked
// elsewhere get through only while waiting and cannot slip past the `stop` check.
// Returns true once `stop` is set, false (with `error`) when the line fails.
bool run_line_loop(int fd, Simulator& simulator, const sigset_t& wait_mask,
                   const volatile std::sig_atomic_t& stop, std::string* error);

}  // namespace signsim
