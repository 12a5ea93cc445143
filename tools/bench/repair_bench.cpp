// repair_bench [--repetitions N] [FOLDER]
// repair_bench --lay-out [FOLDER] | --clear [FOLDER]
//
// How fast the repair checks an intact installation, against a plain read of the same files.
// The installation (repair_bench_installation.h: 1,000 files of 500 KB and the INSTALL.LOG
// whose stamps match them) is laid out once in the scratch FOLDER (default
// C:\DellwynRepairBench), then checked two ways, taking turns N times (default 5):
//
//   Dellwyn.exe /Z /S /W1 LOG   the launcher finds a required file missing and asks whether to
//                               repair; the benchmark answers Yes, and the silent repair checks
//                               every file (date, time, size, CRC-32) and finds nothing to do
//   plain_read.exe FOLDER       opens each file and reads it to its end in 16 KB pieces
//
// The plain read is timed from the start of its process to its end. The repair is timed
// twice: its check, from the moment the question is answered to the end of the process (the
// goal's figure: the check, the run's end and the process's exit), and its whole run, from
// the start of the process, which adds the uninstaller's start-up, the launcher's look at its
// key and the question on the screen. Before the measured runs each way runs once
// unmeasured, so that the files (and both programs) are in the system's cache for all of them. After every repair the benchmark checks that no list of damaged files was
// made (the temporary folder Dellwyn is given saw no file created) and that nothing in the
// installation changed; a run that did otherwise is a failure of the benchmark. Prints files
// and megabytes per second and the ratio repair / plain read; exits with 1 only when a run
// failed. The scratch folder and the launcher key are removed at the end.
//
// --lay-out leaves the installation in place for a closer look at a single run by hand;
// --clear removes it again.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../../tests/support/dialog_watcher.h"
#include "bench_clock_win32.h"
#include "bench_figures.h"
#include "engine/repair/core/crc32.h"
#include "repair_bench_installation.h"

namespace {

using bench_clock::Seconds;

using repair_bench::RepairBenchInstallation;
using uninstall_bench::Figures;
using uninstall_bench::WindowsPath;

// The goal: the repair's check costs at most this many times the plain read.
constexpr double kGoal = 1.2;
// A run that takes longer has hung (a question nobody answers).
constexpr DWORD kLongestRun = 300000;
const char kRepairQuestionCaption[] = "Perform Repair";

enum class Way { Repair, PlainRead };
constexpr Way kWays[] = {Way::Repair, Way::PlainRead};
constexpr std::size_t Index(Way way) { return static_cast<std::size_t>(way); }

const char* WayName(Way way) { return way == Way::Repair ? "Dellwyn.exe /Z /S /W1 LOG" : "plain read"; }

std::string CommandLine(Way way, const std::string& folder, const RepairBenchInstallation& installation) {
  if (way == Way::PlainRead) return "\"" + WindowsPath(PLAIN_READ_UNIX_PATH) + "\" " + folder;
  // "/Z" first: no temporary copy of the uninstaller is made.
  return "\"" + WindowsPath(DELLWYN_PROGRAM_UNIX_PATH) + "\" /Z /S /W1 " + installation.LogPath();
}

struct RunResult {
  bool finished = false;
  DWORD exitCode = 1;
  double seconds = 0;
  int questions = 0;             // repair questions answered
  double questionSeconds = 0;    // from the start until the question was on the screen
  double answerSeconds = 0;      // from the start until it was answered
};

// Starts the command (held until the watcher knows its process), answers the repair question
// with Yes, and waits for its end.
RunResult TimeProcess(const std::string& commandLine, bool answersQuestion, std::string& failure) {
  RunResult result;
  std::string line = commandLine;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                      &process)) {
    failure = "could not be started";
    return result;
  }
  LARGE_INTEGER start, end;
  {
    std::optional<testing_support::DialogWatcher> watcher;
    if (answersQuestion) watcher.emplace("&Yes", process.dwProcessId, kRepairQuestionCaption);
    QueryPerformanceCounter(&start);
    ResumeThread(process.hThread);
    result.finished = WaitForSingleObject(process.hProcess, kLongestRun) == WAIT_OBJECT_0;
    QueryPerformanceCounter(&end);
    const std::vector<testing_support::SeenDialog> seen =
        watcher ? watcher->Seen() : std::vector<testing_support::SeenDialog>();
    result.questions = static_cast<int>(seen.size());
    if (!seen.empty()) {
      result.questionSeconds = Seconds(start, seen.front().seenAt);
      result.answerSeconds = Seconds(start, seen.front().answeredAt);
    }
  }
  if (!result.finished) {
    failure = "did not end within the time allowed";
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
  }
  GetExitCodeProcess(process.hProcess, &result.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.seconds = Seconds(start, end);
  return result;
}

// One run of a way: true with its time, or false with what failed.
bool RunOnce(Way way, const std::string& folder, const RepairBenchInstallation& installation, RunResult& run,
             std::string& failure) {
  // A list of damaged files would be made (and, with no installation program to take it,
  // deleted again) in Dellwyn's temporary folder: any file created there shows it.
  const HANDLE created =
      FindFirstChangeNotificationA(installation.TempDirectory().c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  if (created == INVALID_HANDLE_VALUE) {
    failure = "cannot watch " + installation.TempDirectory();
    return false;
  }
  run = TimeProcess(CommandLine(way, folder, installation), way == Way::Repair, failure);
  const bool listMade = WaitForSingleObject(created, 0) == WAIT_OBJECT_0;
  FindCloseChangeNotification(created);
  if (!run.finished) return false;
  if (way == Way::PlainRead) {
    if (run.exitCode != 0) failure = "could not read every file whole";
    return run.exitCode == 0;
  }
  if (run.questions != 1) {
    failure = "showed " + std::to_string(run.questions) + " repair questions instead of one";
    return false;
  }
  if (listMade) {
    failure = "made a list of damaged files";
    return false;
  }
  const std::string changes = installation.Changes();
  if (!changes.empty()) failure = "changed the installation: " + changes;
  return changes.empty();
}

// The project's CRC-32 over as many bytes as the installation holds, in memory (one file's
// worth of bytes again and again, as the repair's pieces come from the cache): the best of a
// few passes, in seconds. CRC-32 is table work whatever the bytes are.
double Crc32InMemorySeconds(const RepairBenchInstallation& installation) {
  std::vector<char> bytes(repair_bench::kFileSize);
  std::uint32_t state = 2463534242u;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state);
  }
  double best = 0;
  volatile std::uint32_t sink = 0;
  for (int pass = 0; pass < 3; ++pass) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (std::size_t file = 0; file < installation.Files().size(); ++file) {
      dellwyn::Crc32 crc;
      for (std::size_t at = 0; at < bytes.size(); at += dellwyn::kCrc32PieceSize) {
        crc.Update(bytes.data() + at, std::min(dellwyn::kCrc32PieceSize, bytes.size() - at));
      }
      sink = sink + crc.Value();
    }
    QueryPerformanceCounter(&end);
    const double seconds = Seconds(start, end);
    if (pass == 0 || seconds < best) best = seconds;
  }
  return best;
}

struct WayFigures {
  Figures figures;                // whole runs
  Figures check;                  // the repair's: from the answer to the end
  std::vector<double> questionSeconds;
  std::vector<double> answerSeconds;
};

void PrintRow(const char* name, const Figures& f, double files, double megabytes) {
  if (!f.Complete()) {
    std::printf("  %-34s %8s (%d of its runs failed)\n", name, "-", f.failures);
    return;
  }
  std::printf("  %-34s %8.3f %8.3f %9.0f %9.0f %8.0f %8.0f\n", name, f.Best(), f.Median(), files / f.Best(),
              files / f.Median(), megabytes / f.Best(), megabytes / f.Median());
}

void PrintFigures(const std::vector<WayFigures>& ways, const RepairBenchInstallation& installation) {
  const double files = static_cast<double>(installation.Files().size());
  const double megabytes = static_cast<double>(installation.TotalBytes()) / (1024.0 * 1024.0);
  std::printf("  %-34s %8s %8s %9s %9s %8s %8s\n", "way", "best s", "median s", "files/s", "files/s", "MB/s", "MB/s");
  std::printf("  %-34s %8s %8s %9s %9s %8s %8s\n", "", "", "", "best", "median", "best", "median");
  const WayFigures& repairWay = ways[Index(Way::Repair)];
  const Figures& plain = ways[Index(Way::PlainRead)].figures;
  PrintRow("repair's check (answer to end)", repairWay.check, files, megabytes);
  PrintRow("repair's whole run (start to end)", repairWay.figures, files, megabytes);
  PrintRow("plain read (start to end)", plain, files, megabytes);
  if (!repairWay.figures.Complete() || !plain.Complete()) {
    std::printf("  repair / plain read: no figures (failed runs)\n");
    return;
  }
  const double best = repairWay.check.Best() / plain.Best();
  const double median = repairWay.check.Median() / plain.Median();
  std::printf("  repair's check / plain read: best %.2f, median %.2f (goal %.1f): %s\n", best, median, kGoal,
              median <= kGoal ? "met" : (best <= kGoal ? "met at best only" : "missed"));
  std::printf("  repair's whole run / plain read: best %.2f, median %.2f\n",
              repairWay.figures.Best() / plain.Best(), repairWay.figures.Median() / plain.Median());
  // Where the whole run's time goes: its start up to the launcher's question and the answer,
  // the reading that the plain read also does, and the CRC-32 over every byte.
  Figures question, answer;
  question.seconds = repairWay.questionSeconds;
  answer.seconds = repairWay.answerSeconds;
  const double crcSeconds = Crc32InMemorySeconds(installation);
  const double explained = answer.Median() + plain.Median() + crcSeconds;
  std::printf("  the whole run's median %.3f s against: start to the launcher's question answered %.3f s (on the "
              "screen after %.3f s, then the watcher's 50 ms), plain read %.3f s, Crc32 over the same bytes in "
              "memory %.3f s (%.0f MB/s, best of 3); together %.3f s, the rest %.3f s\n",
              repairWay.figures.Median(), answer.Median(), question.Median(), plain.Median(), crcSeconds,
              megabytes / crcSeconds, explained, repairWay.figures.Median() - explained);
}

bool Measure(const std::string& folder, int repetitions) {
  RepairBenchInstallation installation(folder);
  std::string error;
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  if (!installation.LayOut(error)) {
    std::printf("  FAILED laying out the installation: %s\n", error.c_str());
    installation.Remove();
    return false;
  }
  QueryPerformanceCounter(&end);
  std::printf("  laid out in %.1f s; each way runs once unmeasured first, so that the files are in the system's "
              "cache for every measured run\n",
              Seconds(start, end));
  std::fflush(stdout);

  std::vector<WayFigures> ways(std::size(kWays));
  for (int repetition = 0; repetition <= repetitions; ++repetition) {
    for (const Way way : kWays) {
      RunResult run;
      std::string failure;
      const bool done = RunOnce(way, folder, installation, run, failure);
      if (done && repetition == 0) continue;  // the cache's warm-up
      WayFigures& figures = ways[Index(way)];
      if (done) {
        figures.figures.seconds.push_back(run.seconds);
        if (way == Way::Repair) {
          figures.check.seconds.push_back(run.seconds - run.answerSeconds);
          figures.questionSeconds.push_back(run.questionSeconds);
          figures.answerSeconds.push_back(run.answerSeconds);
        }
      } else {
        ++figures.figures.failures;
        ++figures.check.failures;
        std::printf("  FAILED (%s, %s): %s\n", WayName(way), repetition == 0 ? "warm-up" : "measured run",
                    failure.c_str());
      }
      std::fflush(stdout);
    }
  }
  installation.Remove();
  PrintFigures(ways, installation);
  std::fflush(stdout);
  return ways[0].figures.Complete() && ways[1].figures.Complete();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto folderAt = [&arguments](std::size_t index) {
    return arguments.size() > index ? arguments[index] : std::string(repair_bench::kDefaultScratchFolder);
  };
  if (!arguments.empty() && arguments[0] == "--lay-out") {
    RepairBenchInstallation installation(folderAt(1));
    std::string error;
    if (!installation.LayOut(error)) std::printf("%s\n", error.c_str());
    return error.empty() ? 0 : 1;
  }
  if (!arguments.empty() && arguments[0] == "--clear") {
    RepairBenchInstallation(folderAt(1)).Remove();
    return 0;
  }
  int repetitions = 5;
  if (arguments.size() >= 2 && arguments[0] == "--repetitions") {
    repetitions = std::max(1, std::atoi(arguments[1].c_str()));
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  const std::string folder = folderAt(0);
  std::printf("Repair check benchmark: %d files of %u KB (%u MB) in %d directories, every stamp right, in %s; the "
              "repair's check against a plain read, %d repetitions taking turns, timed from process start to end\n",
              repair_bench::kDirectories * repair_bench::kFilesPerDirectory,
              static_cast<unsigned>(repair_bench::kFileSize / 1024),
              static_cast<unsigned>(RepairBenchInstallation(folder).TotalBytes() / (1024 * 1024)),
              repair_bench::kDirectories, folder.c_str(), repetitions);
  std::fflush(stdout);
  return Measure(folder, repetitions) ? 0 : 1;
}
