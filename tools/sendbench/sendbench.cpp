// How close the Linux korvelsend comes to the pauses it must keep: the real program sends a
// 300-character message and the clock step to the simulated sign on a pty, five times. The
// message's first to last byte, as the sign's own time stamps see them, is set against its
// prescribed pauses (16 ms before each byte, the Linux sender's pace), and the whole run, from
// starting the program to its exit, against all of them (the message's, 200 ms, 50 ms, 50 ms).
// A benchmark for people, not a test.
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
  const pid_t sign = Spawn({signsim, "--link", link, "--log", log, "--quiet"});
  for (int i = 0; i < 200 && access(link.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));

  std::string text;
  for (int i = 0; i < 20; ++i) text += "<U41>";
  text += std::string(200, 'M');
  const std::size_t frameBytes = signlink::MessageCommand(1, text, 2).size();
  const double paceMs = 16;  // the Linux korvelsend's default
  const double bound = static_cast<double>(frameBytes) * paceMs + 200 + 50 + 50;
  std::printf("Linux korvelsend: pace %.0f ms before each message byte; bound: %zu bytes x %.0f ms + 200 + 50 + 50 = "
              "%.0f ms\n",
              paceMs, frameBytes, paceMs, bound);

  int status = 0;
  const int kRuns = 5;
  std::vector<double> pacedRatios, wholeRatios;
  for (int run = 1; run <= kRuns && status == 0; ++run) {
    const std::size_t before = ByteTimes(log).size();
    const auto start = Clock::now();
    const pid_t sender = Spawn({korvelsend, "--port", link, "--message", text, "--clock"});
    int exit = -1;
    waitpid(sender, &exit, 0);
    const double whole = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<long long> times = ByteTimes(log);
    if (!WIFEXITED(exit) || WEXITSTATUS(exit) != 0 || times.size() < before + frameBytes) {
      std::printf("run %d: korvelsend did not complete (exit %d)\n", run, WIFEXITED(exit) ? WEXITSTATUS(exit) : -1);
      status = 1;
      break;
    }
    const double span = (times[before + frameBytes - 1] - times[before]) / 1000.0;
    const double pacedRatio = span / (static_cast<double>(frameBytes - 1) * paceMs);
    std::printf(
        "run %d: korvelsend message frame %zu bytes, first to last byte %.1f ms for %zu pauses of %.0f ms, ratio "
        "%.3f; whole run (start to exit) %.1f ms; bound %.0f ms; ratio %.3f\n",
        run, frameBytes, span, frameBytes - 1, paceMs, pacedRatio, whole, bound, whole / bound);
    pacedRatios.push_back(pacedRatio);
    wholeRatios.push_back(whole / bound);
  }
  // The sign stamps the bytes of each chunk it reads at once: on a busy machine a single run's
  // span can come out short or long, the median of the runs much less so.
  if (status == 0) {
    std::printf("korvelsend median of %d runs: paced write ratio %.3f, whole run ratio %.3f\n", kRuns,
                Median(pacedRatios), Median(wholeRatios));
  }
  kill(sign, SIGTERM);
  waitpid(sign, nullptr, 0);
  std::filesystem::remove_all(dir);
  return status;
}
