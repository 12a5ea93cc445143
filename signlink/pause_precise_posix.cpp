#include "pause_precise.h"

#include <errno.h>
#include <time.h>

namespace signlink {
namespace {

const long kNanosPerSecond = 1000000000L;
// Woken this long before the end, the pause watches the clock for the rest.
const long kWatchedNanos = 200000L;

timespec Plus(timespec t, long long nanos) {
  const long long total = static_cast<long long>(t.tv_nsec) + nanos;
  t.tv_sec += static_cast<time_t>(total / kNanosPerSecond);
  t.tv_nsec = static_cast<long>(total % kNanosPerSecond);
  return t;
}

bool Reached(const timespec& now, const timespec& end) {
  return now.tv_sec > end.tv_sec || (now.tv_sec == end.tv_sec && now.tv_nsec >= end.tv_nsec);
}

}  // namespace

void PausePrecise(unsigned milliseconds) {
  if (milliseconds == 0) return;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const long long total = static_cast<long long>(milliseconds) * 1000000LL;
  const timespec end = Plus(start, total);
  if (total > kWatchedNanos) {
    const timespec wake = Plus(start, total - kWatchedNanos);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
  }
  timespec now;
  do {
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while (!Reached(now, end));
}

}  // namespace signlink
