#include "pause_precise.h"

#include <windows.h>
#include <mmsystem.h>

namespace signlink {
namespace {

// Woken this long before the end, the pause watches the monotonic clock (the performance
// counter) for the rest.
const double kWatchedMs = 2.0;

}  // namespace

void PausePreciseUntil(std::chrono::steady_clock::time_point due) {
  const auto left = std::chrono::duration<double, std::milli>(due - std::chrono::steady_clock::now()).count();
  if (left > kWatchedMs) {
    // Sleep honours milliseconds only while the system timer runs at 1 ms.
    const bool fine = timeBeginPeriod(1) == TIMERR_NOERROR;
    Sleep(static_cast<DWORD>(left - kWatchedMs));
    if (fine) timeEndPeriod(1);
  }
  while (std::chrono::steady_clock::now() < due) {
  }
}

void PausePrecise(unsigned milliseconds) {
  if (milliseconds == 0) return;
  PausePreciseUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

}  // namespace signlink
