// The Wine benchmarks' clock: the performance counter, read as seconds or milliseconds
// between two readings.
#pragma once

#include <windows.h>

namespace bench_clock {

inline double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) { return Seconds(from, to) * 1000.0; }

}  // namespace bench_clock
