#include "pause_precise.h"

#include <errno.h>
#include <time.h>

namespace signlink {
namespace {

const long kNanosPerSecond = 1000000000L;
// Woken this long before the end, the pause watches the clock for the rest.
const long kWatchedNanos = 200000L;

timespec Plus(timespec t, long long nanos) {
  long long total = static_cast<long long>(t.tv_nsec) + nanos;
  long long seconds = total / kNanosPerSecond;
  total %= kNanosPerSecond;
  if (total < 0) {  // a time before: borrow a second
    total += kNanosPerSecond;
    --seconds;
  }
  t.tv_sec += static_cast<time_t>(seconds);
  t.tv_nsec = static_cast<long>(total);
  return t;
}

bool Reached(const timespec& now, const timespec& end) {
  return now.tv_sec > end.tv_sec || (now.tv_sec == end.tv_sec && now.tv_nsec >= end.tv_nsec);
}

}  // namespace

// std::chrono::steady_clock is CLOCK_MONOTONIC here, so its time points are that clock's.
void PausePreciseUntil(std::chrono::steady_clock::time_point due) {
  const long long dueNanos = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
  const timespec end{static_cast<time_t>(dueNanos / kNanosPerSecond), static_cast<long>(dueNanos % kNanosPerSecond)};
  const timespec wake = Plus(end, -kWatchedNanos);
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (!Reached(now, wake)) {
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
  }
  do {
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while (!Reached(now, end));
}

void PausePrecise(unsigned milliseconds) {
  if (milliseconds == 0) return;
  PausePreciseUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

}  // namespace signlink
