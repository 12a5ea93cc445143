// How long Pause(1), the pause before every message byte, really lasts: prints the median
// and spread over a few hundred calls. A benchmark for people, not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "pause_win32.h"

int main() {
  const int kCalls = 500;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> costs;
  costs.reserve(kCalls);
  for (int i = 0; i < kCalls; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    signlink::Pause(1);
    QueryPerformanceCounter(&end);
    costs.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart));
  }
  std::sort(costs.begin(), costs.end());
  std::printf("Pause(1) over %d calls: median %.3f ms, min %.3f ms, 90th percentile %.3f ms, max %.3f ms\n", kCalls,
              costs[kCalls / 2], costs.front(), costs[kCalls * 9 / 10], costs.back());
  return 0;
}
