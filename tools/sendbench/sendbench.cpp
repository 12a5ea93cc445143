// How close the Linux korvelsend comes to the pauses it must keep: the real program sends a
// 300-character message and the clock step to the simulated sign on a pty, five times, then
// as often to a simulated sign behind a network serial server on the loopback address. The
// message's first to last byte, as the sign's own time stamps see them, is set against its
// prescribed pauses (16 ms before each byte, the Linux sender's pace), and the whole run, from
// starting the program to its exit, against all of them (the message's, 200 ms, 50 ms, 50 ms).
// Then, on both lines, the median gap between the message's bytes at --pace 16 and --pace 40,
// against the goal of 2 % above the pace. A benchmark for people, not a test.
//
//   sendbench KORVELSEND SIGNSIM
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../bench/bench_figures.h"
#include "sign_commands.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Microsecond time stamps of the bytes the sign received, from its log.
std::vector<long long> ByteTimes(const std::string& log) {
  std::vector<long long> times;
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("B\t", 0) == 0) times.push_back(std::atoll(line.c_str() + 2));
  }
  return times;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Medians {
  double paced = 0;
  double whole = 0;
};

// Sends `text` and the clock step to the sign on `port` five times; the medians of the paced
// write's ratio (first to last message byte, as the sign stamped them, against the pauses)
// and of the whole run's (start to exit, against every pause). None when a run failed.
std::optional<Medians> MeasureLine(const char* line, const std::string& korvelsend, const std::string& port,
                                   const std::string& log, const std::string& text, std::size_t frameBytes,
                                   double paceMs, double bound) {
  const int kRuns = 5;
  std::vector<double> pacedRatios, wholeRatios;
  for (int run = 1; run <= kRuns; ++run) {
    const std::size_t before = ByteTimes(log).size();
    const auto start = Clock::now();
    const pid_t sender = Spawn({korvelsend, "--port", port, "--message", text, "--clock"});
    int exit = -1;
    waitpid(sender, &exit, 0);
    const double whole = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<long long> times = ByteTimes(log);
    if (!WIFEXITED(exit) || WEXITSTATUS(exit) != 0 || times.size() < before + frameBytes) {
      std::printf("%s, run %d: korvelsend did not complete (exit %d)\n", line, run,
                  WIFEXITED(exit) ? WEXITSTATUS(exit) : -1);
      return std::nullopt;
    }
    const double span = (times[before + frameBytes - 1] - times[before]) / 1000.0;
    const double pacedRatio = span / (static_cast<double>(frameBytes - 1) * paceMs);
    std::printf(
        "%s, run %d: message frame %zu bytes, first to last byte %.1f ms for %zu pauses of %.0f ms, ratio %.3f; "
        "whole run (start to exit) %.1f ms; bound %.0f ms; ratio %.3f\n",
        line, run, frameBytes, span, frameBytes - 1, paceMs, pacedRatio, whole, bound, whole / bound);
    pacedRatios.push_back(pacedRatio);
    wholeRatios.push_back(whole / bound);
  }
  // The sign stamps the bytes of each chunk it reads at once: on a busy machine a single run's
  // span can come out short or long, the median of the runs much less so.
  return Medians{Median(pacedRatios), Median(wholeRatios)};
}

// Sends a message of 100 characters three times at --pace `paceMs` to `port` and prints the
// median gap between its bytes at the sign. False when a run did not complete.
bool MeasurePace(const char* line, const std::string& korvelsend, const std::string& port, const std::string& log,
                 unsigned paceMs) {
  const std::string text(100, 'P');
  const std::size_t frameBytes = signlink::MessageCommand(1, text, 2).size();
  std::vector<std::vector<long long>> runs;
  for (int run = 1; run <= 3; ++run) {
    const std::size_t before = ByteTimes(log).size();
    const pid_t sender = Spawn({korvelsend, "--port", port, "--pace", std::to_string(paceMs), "--message", text});
    int exit = -1;
    waitpid(sender, &exit, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<long long> times = ByteTimes(log);
    if (!WIFEXITED(exit) || WEXITSTATUS(exit) != 0 || times.size() < before + frameBytes) {
      std::printf("%s, --pace %u, run %d: korvelsend did not complete\n", line, paceMs, run);
      return false;
    }
    runs.emplace_back(times.begin() + static_cast<std::ptrdiff_t>(before),
                      times.begin() + static_cast<std::ptrdiff_t>(before + frameBytes));
  }
  const double median = uninstall_bench::MedianGapMs(runs);
  const double over = uninstall_bench::PercentOver(median, paceMs);
  std::printf("korvelsend, %s, --pace %u: median gap between message bytes %.2f ms over 3 runs of %zu bytes, %+.1f %% "
              "(goal: within %.0f %%) %s\n",
              line, paceMs, median, frameBytes, over, uninstall_bench::kPaceGoalPercent,
              over <= uninstall_bench::kPaceGoalPercent ? "met" : "MISSED");
  return true;
}

// Starts signsim with `args` and waits for `ready` (its link or its address file) to appear.
pid_t StartSign(const std::string& signsim, std::vector<std::string> args, const std::string& ready) {
  args.insert(args.begin(), signsim);
  const pid_t sign = Spawn(args);
  for (int i = 0; i < 200 && access(ready.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  return sign;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sendbench KORVELSEND SIGNSIM\n");
    return 2;
  }
  const std::string korvelsend = argv[1], signsim = argv[2];
  char pattern[] = "/tmp/sendbench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern, link = dir + "/sign", log = dir + "/sign.log";
  const std::string addressFile = dir + "/network-sign.address", networkLog = dir + "/network-sign.log";
  const pid_t sign = StartSign(signsim, {"--link", link, "--log", log, "--quiet"}, link);
  const pid_t networkSign = StartSign(
      signsim, {"--tcp", "127.0.0.1:0", "--address-file", addressFile, "--log", networkLog, "--quiet"}, addressFile);
  std::string networkPort;
  std::getline(std::ifstream(addressFile), networkPort);

  std::string text;
  for (int i = 0; i < 20; ++i) text += "<U41>";
  text += std::string(200, 'M');
  const std::size_t frameBytes = signlink::MessageCommand(1, text, 2).size();
  const double paceMs = 16;  // the Linux korvelsend's default
  const double bound = static_cast<double>(frameBytes) * paceMs + 200 + 50 + 50;
  std::printf("Linux korvelsend: pace %.0f ms before each message byte; bound: %zu bytes x %.0f ms + 200 + 50 + 50 = "
              "%.0f ms; on a pty, then to a network serial server on %s\n",
              paceMs, frameBytes, paceMs, bound, networkPort.c_str());

  const std::optional<Medians> serial = MeasureLine("serial line", korvelsend, link, log, text, frameBytes, paceMs, bound);
  const std::optional<Medians> network =
      serial && !networkPort.empty()
          ? MeasureLine("network", korvelsend, networkPort, networkLog, text, frameBytes, paceMs, bound)
          : std::nullopt;
  if (serial && network) {
    std::printf("korvelsend median of 5 runs: paced write ratio %.3f on the serial line, %.3f to the network server; "
                "whole run ratio %.3f and %.3f\n",
                serial->paced, network->paced, serial->whole, network->whole);
  }
  bool paced = serial && network;
  for (unsigned paceMs : {16u, 40u}) {
    paced = paced && MeasurePace("serial line", korvelsend, link, log, paceMs) &&
            MeasurePace("network", korvelsend, networkPort, networkLog, paceMs);
  }
  for (const pid_t started : {sign, networkSign}) {
    kill(started, SIGTERM);
    waitpid(started, nullptr, 0);
  }
  std::filesystem::remove_all(dir);
  return paced ? 0 : 1;
}
