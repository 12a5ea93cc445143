// uninstall_bench [REPETITIONS | --lay-out | --clear]: how fast Dellwyn.exe removes a large installation, against a
// bare loop of the same deletions. The installation (bench_installation.h: 10,000 small files
// in 100 directories, a few hundred registry values and INI entries, and its INSTALL.LOG) is
// laid out afresh in the benchmark's scratch folder before every run, and removed three ways:
//
//   Dellwyn.exe /S LOG   silent
//   Dellwyn.exe /A LOG   automatic, with the progress page live on the display
//   bare_removal.exe     DeleteFileA for each file, RemoveDirectoryA for each directory
//
// Each run is timed from the start of its process to its end, so both sides pay one process
// start, and checked afterwards: a run that left files or directories (or, for Dellwyn, did not
// undo the registry values and INI entries) is a failure of the benchmark, not a fast run.
// Prints files per second and the ratios to the bare loop; judges only those failures.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "bench_installation.h"

namespace {

using uninstall_bench::BenchInstallation;
using uninstall_bench::InstallationShape;
using uninstall_bench::Leftovers;

// The goals: a removal that costs at most this many times the bare loop.
constexpr double kSilentGoal = 1.3;
constexpr double kProgressPageGoal = 1.5;
// A run that takes longer has hung (a question nobody answers, a window that never closes).
constexpr DWORD kLongestRun = 180000;
constexpr int kProgressLineId = 1007;  // the progress page's line of text under its message

std::string WindowsPath(const char* unixPath) {
  // The build tree is seen through Wine's drive for the Unix root.
  std::string path = std::string("Z:") + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The ways in the order of the table; the figures are kept by this index.
enum class Way { Silent, ProgressPage, Bare };
constexpr Way kWays[] = {Way::Silent, Way::ProgressPage, Way::Bare};
constexpr std::size_t Index(Way way) { return static_cast<std::size_t>(way); }

const char* WayName(Way way) {
  switch (way) {
    case Way::Silent: return "Dellwyn.exe /S LOG";
    case Way::ProgressPage: return "Dellwyn.exe /A LOG";
    case Way::Bare: return "bare DeleteFileA loop";
  }
  return "";
}

std::string CommandLine(Way way, const BenchInstallation& installation) {
  if (way == Way::Bare) {
    return "\"" + WindowsPath(BARE_REMOVAL_UNIX_PATH) + "\" " + std::to_string(installation.shape().directories) + " " +
           std::to_string(installation.shape().filesPerDirectory);
  }
  return "\"" + WindowsPath(DELLWYN_PROGRAM_UNIX_PATH) + "\" " + (way == Way::Silent ? "/S " : "/A ") +
         installation.LogPath();
}

struct PageSearch {
  DWORD process;
  bool seen = false;
};

BOOL CALLBACK FindProgressPage(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<PageSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  const HWND line = GetDlgItem(window, kProgressLineId);
  if (line && IsWindowVisible(line)) search->seen = true;
  return !search->seen;
}

struct RunResult {
  bool finished = false;
  bool pageSeen = false;
  double seconds = 0;
};

// Starts the command and waits for its end, looking now and then (for the progress page) at the
// windows of the process.
RunResult TimeProcess(const std::string& commandLine, bool watchForPage) {
  RunResult result;
  std::string line = commandLine;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return result;
  }
  PageSearch search{process.dwProcessId};
  const DWORD look = watchForPage ? 50 : kLongestRun;
  for (DWORD waited = 0; waited < kLongestRun; waited += look) {
    if (WaitForSingleObject(process.hProcess, look) == WAIT_OBJECT_0) {
      result.finished = true;
      break;
    }
    if (watchForPage && !search.seen) EnumWindows(FindProgressPage, reinterpret_cast<LPARAM>(&search));
  }
  QueryPerformanceCounter(&end);
  if (!result.finished) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.pageSeen = search.seen;
  result.seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  return result;
}

// One way on a freshly laid-out installation: its time, or an empty text saying what failed.
bool RunOnce(Way way, const BenchInstallation& installation, double& seconds, std::string& failure) {
  std::string error;
  if (!installation.LayOut(error)) {
    failure = "laying out the installation: " + error;
    return false;
  }
  const RunResult run = TimeProcess(CommandLine(way, installation), way == Way::ProgressPage);
  seconds = run.seconds;
  if (!run.finished) {
    failure = run.seconds > 0 ? "did not end within the time allowed" : "could not be started";
    return false;
  }
  const Leftovers left = installation.Check();
  if (left.FilesAndDirectories() || (way != Way::Bare && left.RegistryAndIni())) {
    failure = "left " + left.Describe();
    return false;
  }
  if (way == Way::ProgressPage && !run.pageSeen) {
    failure = "removed everything but never showed its progress page";
    return false;
  }
  return true;
}

struct Figures {
  std::vector<double> seconds;
  int failures = 0;

  bool Complete() const { return failures == 0 && !seconds.empty(); }
  double Best() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double Median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};

// Every way `repetitions` times, the ways taking turns so that the machine's moods spread over
// all of them.
std::vector<Figures> Measure(const BenchInstallation& installation, int repetitions, const char* label) {
  std::vector<Figures> figures(std::size(kWays));
  for (int repetition = 1; repetition <= repetitions; ++repetition) {
    for (std::size_t w = 0; w < std::size(kWays); ++w) {
      double seconds = 0;
      std::string failure;
      if (RunOnce(kWays[w], installation, seconds, failure)) {
        figures[w].seconds.push_back(seconds);
      } else {
        ++figures[w].failures;
        std::printf("FAILED (%s, %s, repetition %d): %s\n", label, WayName(kWays[w]), repetition, failure.c_str());
      }
      std::fflush(stdout);
    }
  }
  return figures;
}

void PrintRates(const std::vector<Figures>& figures, int files) {
  std::printf("  %-24s %10s %10s %14s %16s\n", "way", "best s", "median s", "files/s best", "files/s median");
  for (std::size_t w = 0; w < figures.size(); ++w) {
    const Figures& way = figures[w];
    if (!way.Complete()) {
      std::printf("  %-24s %10s (%d of its runs failed)\n", WayName(kWays[w]), "-", way.failures);
      continue;
    }
    std::printf("  %-24s %10.3f %10.3f %14.0f %16.0f\n", WayName(kWays[w]), way.Best(), way.Median(), files / way.Best(),
                files / way.Median());
  }
}

void PrintRatio(const char* name, const Figures& way, const Figures& bare, double goal) {
  if (!way.Complete() || !bare.Complete()) {
    std::printf("  %-22s %8s %8s %9.1f   no figures (failed runs)\n", name, "-", "-", goal);
    return;
  }
  const double best = way.Best() / bare.Best();
  const double median = way.Median() / bare.Median();
  std::printf("  %-22s %8.2f %8.2f %9.1f   %s\n", name, best, median, goal,
              median <= goal ? "met" : (best <= goal ? "met at best only" : "missed"));
}

}  // namespace

int main(int argc, char** argv) {
  const InstallationShape shape;
  const BenchInstallation installation(shape);
  // For looking closer at one removal by hand (a profiler, WINEDEBUG): the installation alone.
  if (argc > 1 && std::string(argv[1]) == "--lay-out") {
    std::string error;
    if (!installation.LayOut(error)) std::printf("%s\n", error.c_str());
    return error.empty() ? 0 : 1;
  }
  if (argc > 1 && std::string(argv[1]) == "--clear") {
    installation.ClearScratchAreas();
    return 0;
  }
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  InstallationShape nothingShape;  // only the top directory and its log
  nothingShape.directories = 0;
  nothingShape.createdRegistryKeys = 0;
  nothingShape.changedRegistryValues = 0;
  nothingShape.iniSections = 0;
  const BenchInstallation nothing(nothingShape);

  std::printf("Uninstall benchmark: %d files of 50 to 400 bytes in %d directories below the top one, %d registry "
              "values (%d changed), %d INI entries (%d changed), one log section; %d repetitions, each way on a "
              "freshly laid-out copy, timed from process start to process end\n",
              shape.Files(), shape.directories, shape.RegistryValues(), shape.changedRegistryValues, shape.IniEntries(),
              shape.iniSections * shape.changedIniEntriesPerSection, repetitions);
  std::fflush(stdout);
  const std::vector<Figures> figures = Measure(installation, repetitions, "installation");
  const std::vector<Figures> fixed = Measure(nothing, repetitions, "nothing to remove");
  installation.ClearScratchAreas();

  PrintRates(figures, shape.Files());
  std::printf("  %-22s %8s %8s %9s\n", "time ratio", "best", "median", "goal");
  const Figures& bare = figures[Index(Way::Bare)];
  PrintRatio("/S / bare", figures[Index(Way::Silent)], bare, kSilentGoal);
  PrintRatio("/A / bare", figures[Index(Way::ProgressPage)], bare, kProgressPageGoal);
  std::printf("  start and end with nothing to remove (median s):");
  for (std::size_t w = 0; w < fixed.size(); ++w) {
    if (fixed[w].Complete()) {
      std::printf(" %s %.3f%s", WayName(kWays[w]), fixed[w].Median(), w + 1 < fixed.size() ? "," : "\n");
    } else {
      std::printf(" %s failed%s", WayName(kWays[w]), w + 1 < fixed.size() ? "," : "\n");
    }
  }
  for (const auto* set : {&figures, &fixed}) {
    for (const Figures& way : *set) {
      if (!way.Complete()) return 1;
    }
  }
  return 0;
}
