#pragma once

#include <signal.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "simulator.h"

namespace signsim {

std::int64_t monotonic_us();

enum class LoopEnd { Stopped, HangUp, Closed, Failed };

// Feeds the simulator whatever arrives on `fd` and writes its replies when due, without ever
// blocking on a late reply. Waits with `wait_mask` in force, so stop signals that are blocked
// elsewhere get through only while waiting and cannot slip past the `stop` check.
// Ends Stopped once `stop` is set; HangUp once `hang_up_after` bytes (0: never) have been
// received, the bytes after them unread and no reply written; Closed (with `error`) when the
// other end closed or reset the line (a network connection that ended); Failed (with
// `error`) when the line fails otherwise.
// With `others_fd` (a listening socket; -1: none), a client that knocks there meanwhile is
// handed to `refuse`.
LoopEnd run_line_loop(int fd, Simulator& simulator, const sigset_t& wait_mask,
                      const volatile std::sig_atomic_t& stop, std::size_t hang_up_after, std::string* error,
                      int others_fd = -1, const std::function<void()>& refuse = nullptr);

// Waits, as the line loop does, for the next connection to the listening socket `listen_fd`:
// its descriptor, or -1 once `stop` is set or (with `error`) when accepting fails.
int wait_for_connection(int listen_fd, const sigset_t& wait_mask, const volatile std::sig_atomic_t& stop,
                        std::string* error);

}  // namespace signsim
