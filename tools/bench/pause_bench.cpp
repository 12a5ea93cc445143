// The pauses of the sign link as they really last: the step of the system timer (GetTickCount),
// the pause before each message byte at the default pace (one step) and at a fixed pace of
// 1 ms, and the precise Pause(50) between commands; median and spread over many calls. A
// benchmark for people, not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_clock_win32.h"
#include "pause_win32.h"

namespace {

void Report(const char* what, int calls, const std::function<void()>& pause) {
  std::vector<double> costs;
  costs.reserve(calls);
  for (int i = 0; i < calls; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    pause();
    QueryPerformanceCounter(&end);
    costs.push_back(bench_clock::Milliseconds(start, end));
  }
  std::sort(costs.begin(), costs.end());
  std::printf("%s over %d calls: median %.3f ms, min %.3f ms, 90th percentile %.3f ms, max %.3f ms\n", what, calls,
              costs[calls / 2], costs.front(), costs[calls * 9 / 10], costs.back());
}

}  // namespace

int main() {
  std::printf("system timer step (GetTickCount), measured: %.3f ms\n", signlink::MeasuredTickStepMs());
  Report("pause before a message byte, default pace (one timer step)", 300,
         [] { signlink::PauseBeforeMessageByte(signlink::MessagePace::TickStep()); });
  Report("pause before a message byte, pace=1", 300,
         [] { signlink::PauseBeforeMessageByte(signlink::MessagePace::Fixed(1)); });
  Report("Pause(50) between commands", 20, [] { signlink::Pause(50); });
  return 0;
}
