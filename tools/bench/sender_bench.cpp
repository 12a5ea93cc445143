// korvelsend.exe under Wine against the simulated sign on COM1: the same 300-character message
// as the window's transfer benchmark, and the clock step, five times. The message's first to
// last byte (the sign's time stamps) is set against its pauses at the default pace (one step
// of the system timer, measured here), and the whole run (start of the program to its exit)
// against all its prescribed pauses. Run it through
// tests/support/with-signsim (./dev bench does). Then its pacing at --pace 16 and --pace 40:
// the median gap between the message's bytes as the sign stamped them, against the goal of 2 %
// above the pace. A benchmark for people, not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../../tests/support/signsim_client.h"
#include "bench_clock_win32.h"
#include "bench_figures.h"
#include "pause_win32.h"
#include "sign_commands.h"

namespace {

using bench_clock::Milliseconds;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs korvelsend.exe with `arguments`; its exit code, or -1 when it did not start.
long RunSender(const std::string& program, const std::string& arguments) {
  std::string commandLine = "\"" + program + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return -1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<long>(code);
}

// Sends a message of 100 characters three times at --pace `paceMs` and prints the median gap
// between its bytes at the sign. False when a run did not complete.
bool MeasurePace(testing_support::SimulatedSign& sign, const std::string& program, unsigned paceMs) {
  const std::string text(100, 'P');
  const std::size_t frameBytes = signlink::MessageCommand(1, text, 2).size();
  std::vector<std::vector<long long>> runs;
  for (int run = 1; run <= 3; ++run) {
    sign.StartRecording();
    const long code = RunSender(program, "--port COM1 --pace " + std::to_string(paceMs) + " --message " + text);
    sign.WaitForBytes(frameBytes);  // the last bytes may still be on their way to the sign's log
    const auto times = sign.ByteTimes();
    if (code != 0 || times.size() < frameBytes) {
      std::printf("--pace %u, run %d: korvelsend.exe did not complete (exit %ld)\n", paceMs, run, code);
      return false;
    }
    runs.emplace_back(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(frameBytes));
  }
  const double median = uninstall_bench::MedianGapMs(runs);
  const double over = uninstall_bench::PercentOver(median, paceMs);
  std::printf("korvelsend.exe, --pace %u: median gap between message bytes %.2f ms over 3 runs of %zu bytes, %+.1f %% "
              "(goal: within %.0f %%) %s\n",
              paceMs, median, frameBytes, over, uninstall_bench::kPaceGoalPercent,
              over <= uninstall_bench::kPaceGoalPercent ? "met" : "MISSED");
  return true;
}

}  // namespace

int main() {
  try {
    testing_support::SimulatedSign sign(1);
    sign.SetReply("ack");
    std::string text;
    for (int i = 0; i < 20; ++i) text += "<U41>";
    text += std::string(200, 'M');
    const std::size_t frameBytes = signlink::MessageCommand(1, text, 2).size();
    const double step = signlink::MeasuredTickStepMs();
    const double bound = static_cast<double>(frameBytes) * step + 200 + 50 + 50;
    std::printf("system timer step, measured: %.3f ms; korvelsend.exe paces by one step; bound: %zu bytes x %.3f ms + "
                "200 + 50 + 50 = %.0f ms\n",
                step, frameBytes, step, bound);
    const std::string program = uninstall_bench::WindowsPath(KORVELSEND_UNIX_PATH);

    const int kRuns = 5;
    std::vector<double> pacedRatios, wholeRatios;
    for (int run = 1; run <= kRuns; ++run) {
      sign.StartRecording();
      std::string commandLine = "\"" + program + "\" --port COM1 --message " + text + " --clock";
      STARTUPINFOA startup = {};
      startup.cb = sizeof startup;
      PROCESS_INFORMATION process = {};
      LARGE_INTEGER start, end;
      QueryPerformanceCounter(&start);
      if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        std::printf("run %d: korvelsend.exe did not start\n", run);
        return 1;
      }
      WaitForSingleObject(process.hProcess, INFINITE);
      QueryPerformanceCounter(&end);
      DWORD code = 1;
      GetExitCodeProcess(process.hProcess, &code);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      const auto times = sign.ByteTimes();
      if (code != 0 || times.size() < frameBytes) {
        std::printf("run %d: korvelsend.exe did not complete (exit %lu)\n", run, static_cast<unsigned long>(code));
        return 1;
      }
      const double span = (times[frameBytes - 1] - times[0]) / 1000.0;
      const double whole = Milliseconds(start, end);
      const double pacedRatio = span / (static_cast<double>(frameBytes - 1) * step);
      std::printf(
          "run %d: korvelsend.exe message frame %zu bytes, first to last byte %.1f ms for %zu pauses of %.3f ms, "
          "ratio %.3f; whole run (start to exit) %.1f ms; bound %.0f ms; ratio %.3f\n",
          run, frameBytes, span, frameBytes - 1, step, pacedRatio, whole, bound, whole / bound);
      pacedRatios.push_back(pacedRatio);
      wholeRatios.push_back(whole / bound);
    }
    // The sign stamps the bytes of each chunk it reads at once: on a busy machine a single
    // run's span can come out short or long, the median of the runs much less so.
    std::printf("korvelsend.exe median of %d runs: paced write ratio %.3f, whole run ratio %.3f (with Wine's start of "
                "the program)\n",
                kRuns, Median(pacedRatios), Median(wholeRatios));
    for (unsigned paceMs : {16u, 40u}) {
      if (!MeasurePace(sign, program, paceMs)) return 1;
    }
  } catch (const std::exception& error) {
    std::printf("sender benchmark failed: %s\n", error.what());
    return 1;
  }
  return 0;
}
