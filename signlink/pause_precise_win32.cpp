#include "pause_precise.h"

#include <windows.h>
#include <mmsystem.h>

namespace signlink {
namespace {

// Woken this long before the end, the pause watches the performance counter for the rest.
const double kWatchedMs = 2.0;

double CounterMs(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

void PausePrecise(unsigned milliseconds) {
  if (milliseconds == 0) return;
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (milliseconds > kWatchedMs) {
    // Sleep honours milliseconds only while the system timer runs at 1 ms.
    const bool fine = timeBeginPeriod(1) == TIMERR_NOERROR;
    Sleep(static_cast<DWORD>(milliseconds - kWatchedMs));
    if (fine) timeEndPeriod(1);
  }
  do {
    QueryPerformanceCounter(&now);
  } while (CounterMs(start, now, frequency) < milliseconds);
}

}  // namespace signlink
