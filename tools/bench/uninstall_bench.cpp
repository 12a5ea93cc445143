// uninstall_bench [--repetitions N] [--growth on|off] [--dellwyn PROGRAM] [FOLDER DESCRIPTION]...
// uninstall_bench --lay-out [FOLDER [DIRECTORIES]] | --clear [FOLDER]
//
// How fast Dellwyn.exe removes a large installation, against a bare loop of the same
// deletions. The installation (bench_installation.h: 10,000 small files in 100 directories, a
// few hundred registry values and INI entries, and its INSTALL.LOG; with growth on, also
// 20,000 files in 200 directories and the same registry values and INI entries) is laid out
// afresh in the scratch FOLDER (default C:\DellwynBench) before every run, and removed three
// ways:
//
//   Dellwyn.exe /S LOG   silent
//   Dellwyn.exe /A LOG   automatic, with the progress page live on the display
//   bare_removal.exe     DeleteFileA for each file, RemoveDirectoryA for each directory
//
// Each run is timed from the start of its process to its end, so both sides pay one process
// start, and checked afterwards: a run that left files or directories (or, for Dellwyn, did not
// undo the registry values and INI entries) is a failure of the benchmark, not a fast run. In
// each folder given the ways and the installations (also one of a single file, for the cost
// of starting and ending) take turns, N times (default 3). Prints files per second, the
// ratios to the bare loop, and with growth the cost of each further file (the time for 20,000
// files less that for 10,000, over 10,000) and how the time grows, each beside its goal; exits
// with 1 only when a run failed. --dellwyn measures another build of Dellwyn.exe (a Windows
// path) than the one beside the benchmark. An option applies to the folders after it.
//
// --lay-out leaves one installation in place for a closer look at a single removal by hand
// (WINEDEBUG, a profiler), of DIRECTORIES directories of 100 files (default 100); --clear
// removes it again.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bench_figures.h"
#include "bench_installation.h"
#include "page_watch.h"

namespace {

using uninstall_bench::BenchInstallation;
using uninstall_bench::Figures;
using uninstall_bench::InstallationShape;
using uninstall_bench::Leftovers;
using uninstall_bench::WindowsPath;

// The goals. Each further file costs at most this many times what it costs the bare loop:
constexpr double kSilentFileGoal = 1.3;
constexpr double kProgressPageFileGoal = 1.5;
// The whole silent run of 10,000 files, start and end included, against the bare loop's.
constexpr double kSilentWholeGoal = 2.0;
// Twice the files cost at most this many times the time.
constexpr double kGrowthGoal = 2.2;
// The silent run of an installation of one file, from the start of its process to its end.
constexpr double kOneFileGoalSeconds = 0.1;
// A run that takes longer has hung (a question nobody answers, a window that never closes).
constexpr DWORD kLongestRun = 300000;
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

// The Dellwyn.exe measured.
std::string& DellwynProgram() {
  static std::string program = WindowsPath(DELLWYN_PROGRAM_UNIX_PATH);
  return program;
}

std::string CommandLine(Way way, const std::string& folder, const BenchInstallation& installation) {
  if (way == Way::Bare) {
    return "\"" + WindowsPath(BARE_REMOVAL_UNIX_PATH) + "\" " + folder + " " +
           std::to_string(installation.shape().directories) + " " +
           std::to_string(installation.shape().filesPerDirectory);
  }
  return "\"" + DellwynProgram() + "\" " + (way == Way::Silent ? "/S " : "/A ") +
         installation.LogPath();
}

// Watches the main thread of a process started suspended for its progress page, through
// page_watch.dll hooked onto the messages its windows get: the page is seen however briefly it
// stands, with no looking now and then that may miss it. The hook goes once the page has shown,
// so that the rest of the run pays nothing for it.
class PageWatch {
 public:
  PageWatch(DWORD process, DWORD thread)
      : shown_(CreateEventA(nullptr, TRUE, FALSE, PageShownEventName(process).c_str())) {
    static const HMODULE library = LoadLibraryA(WindowsPath(PAGE_WATCH_UNIX_PATH).c_str());
    const auto hook = library ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library, "PageWatchHook"))) : nullptr;
    if (shown_ && hook) hook_ = SetWindowsHookExA(WH_CALLWNDPROCRET, hook, library, thread);
  }
  ~PageWatch() {
    Stop();
    if (shown_) CloseHandle(shown_);
  }
  PageWatch(const PageWatch&) = delete;
  PageWatch& operator=(const PageWatch&) = delete;

  bool Watching() const { return hook_ != nullptr; }
  HANDLE Shown() const { return shown_; }
  bool Seen() const { return shown_ && WaitForSingleObject(shown_, 0) == WAIT_OBJECT_0; }
  void Stop() {
    if (hook_) UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
  }

 private:
  HANDLE shown_;
  HHOOK hook_ = nullptr;
};

struct RunResult {
  bool started = false;
  bool watched = true;
  bool finished = false;
  bool pageSeen = false;
  double seconds = 0;
};

// Starts the command and waits for its end; with `watchForPage`, also for its progress page.
RunResult TimeProcess(const std::string& commandLine, bool watchForPage) {
  RunResult result;
  std::string line = commandLine;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, watchForPage ? CREATE_SUSPENDED : 0, nullptr,
                      nullptr, &startup, &process)) {
    return result;
  }
  result.started = true;
  std::optional<PageWatch> watch;
  if (watchForPage) {
    watch.emplace(process.dwProcessId, process.dwThreadId);
    result.watched = watch->Watching();
    ResumeThread(process.hThread);
  }
  const HANDLE events[] = {process.hProcess, watch ? watch->Shown() : nullptr};
  for (;;) {
    const DWORD count = watch && watch->Watching() ? 2 : 1;
    const DWORD woken = WaitForMultipleObjects(count, events, FALSE, kLongestRun);
    if (woken == WAIT_OBJECT_0 + 1) {
      watch->Stop();
      continue;
    }
    result.finished = woken == WAIT_OBJECT_0;
    break;
  }
  QueryPerformanceCounter(&end);
  if (!result.finished) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.pageSeen = watch && watch->Seen();
  result.seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  return result;
}

// One way on a freshly laid-out installation: true with its time, or false with what failed.
// The progress page is asked for only where there is enough to remove for it to be seen.
bool RunOnce(Way way, const std::string& folder, const BenchInstallation& installation, double& seconds,
             std::string& failure) {
  std::string error;
  if (!installation.LayOut(error)) {
    failure = "laying out the installation: " + error;
    return false;
  }
  const bool pageWanted = way == Way::ProgressPage && installation.shape().Files() > 0;
  const RunResult run = TimeProcess(CommandLine(way, folder, installation), pageWanted);
  seconds = run.seconds;
  if (!run.watched) {
    failure = "its progress page could not be watched for (page_watch.dll)";
    return false;
  }
  if (!run.finished) {
    failure = run.started ? "did not end within the time allowed" : "could not be started";
    return false;
  }
  const Leftovers left = installation.Check();
  if (left.FilesAndDirectories() || (way != Way::Bare && left.RegistryAndIni())) {
    failure = "left " + left.Describe();
    return false;
  }
  if (pageWanted && !run.pageSeen) {
    failure = "removed everything but never showed its progress page";
    return false;
  }
  return true;
}

using WayFigures = std::vector<Figures>;  // by Index(way)

// Every way `repetitions` times, the ways taking turns so that the machine's moods spread over
// all of them.
// An installation measured, and how the failures name it.
struct Measured {
  const BenchInstallation* installation;
  const char* label;
};

// Every way on every installation `repetitions` times, ways and installations taking turns,
// so that the machine's moods spread over all of them (and over both sides of a difference).
std::vector<WayFigures> Measure(const std::string& folder, const std::vector<Measured>& installations,
                                int repetitions) {
  std::vector<WayFigures> figures(installations.size(), WayFigures(std::size(kWays)));
  for (int repetition = 1; repetition <= repetitions; ++repetition) {
    for (const Way way : kWays) {
      for (std::size_t i = 0; i < installations.size(); ++i) {
        double seconds = 0;
        std::string failure;
        if (RunOnce(way, folder, *installations[i].installation, seconds, failure)) {
          figures[i][Index(way)].seconds.push_back(seconds);
        } else {
          ++figures[i][Index(way)].failures;
          std::printf("  FAILED (%s, %s, repetition %d): %s\n", installations[i].label, WayName(way), repetition,
                      failure.c_str());
        }
        std::fflush(stdout);
      }
    }
  }
  return figures;
}

void PrintRates(const WayFigures& figures, int files) {
  std::printf("  %-24s %9s %9s %13s %15s\n", "way", "best s", "median s", "files/s best", "files/s median");
  for (const Way way : kWays) {
    const Figures& f = figures[Index(way)];
    if (!f.Complete()) {
      std::printf("  %-24s %9s (%d of its runs failed)\n", WayName(way), "-", f.failures);
      continue;
    }
    std::printf("  %-24s %9.3f %9.3f %13.0f %15.0f\n", WayName(way), f.Best(), f.Median(), files / f.Best(),
                files / f.Median());
  }
}

// "  name   value  goal  met" for a figure that must stay at or below its goal.
void PrintGoal(const char* name, const char* unit, bool complete, double median, double best, double goal) {
  if (!complete) {
    std::printf("  %-44s %9s %9s %8.2f  no figures (failed runs)\n", name, "-", "-", goal);
    return;
  }
  std::printf("  %-44s %9.3f %9.3f %8.2f  %s%s\n", name, median, best, goal,
              median <= goal ? "met" : (best <= goal ? "met at best only" : "missed"), unit);
}

void PrintGoalHeading() { std::printf("  %-44s %9s %9s %8s\n", "figure", "median", "best", "goal"); }

// Way over bare for the same installation.
void PrintRatio(const char* name, const Figures& way, const Figures& bare, double goal) {
  const bool complete = way.Complete() && bare.Complete();
  PrintGoal(name, "", complete, complete ? way.Median() / bare.Median() : 0, complete ? way.Best() / bare.Best() : 0,
            goal);
}

// What each further file costs: the time for the larger installation less that for the
// smaller, over the files it has more.
struct FileCost {
  bool complete = false;
  double median = 0;  // seconds per file, from the medians
  double best = 0;    // from the best runs
};

FileCost CostPerFile(const Figures& small, const Figures& large, int moreFiles) {
  FileCost cost;
  cost.complete = small.Complete() && large.Complete();
  if (!cost.complete) return cost;
  cost.median = (large.Median() - small.Median()) / moreFiles;
  cost.best = (large.Best() - small.Best()) / moreFiles;
  return cost;
}

void PrintGrowth(const WayFigures& small, const WayFigures& large, int smallFiles, int largeFiles) {
  const int moreFiles = largeFiles - smallFiles;
  std::printf("  each further file (time for %d files - time for %d) / %d:\n", largeFiles, smallFiles, moreFiles);
  std::printf("  %-24s %12s %12s\n", "way", "median ms", "best ms");
  for (const Way way : kWays) {
    const FileCost cost = CostPerFile(small[Index(way)], large[Index(way)], moreFiles);
    if (!cost.complete) {
      std::printf("  %-24s %12s (failed runs)\n", WayName(way), "-");
      continue;
    }
    std::printf("  %-24s %12.4f %12.4f\n", WayName(way), cost.median * 1000, cost.best * 1000);
  }
  const FileCost bare = CostPerFile(small[Index(Way::Bare)], large[Index(Way::Bare)], moreFiles);
  PrintGoalHeading();
  for (const auto& [way, name, goal] : {std::tuple{Way::Silent, "/S per further file / bare's", kSilentFileGoal},
                                        std::tuple{Way::ProgressPage, "/A per further file / bare's",
                                                   kProgressPageFileGoal}}) {
    const FileCost cost = CostPerFile(small[Index(way)], large[Index(way)], moreFiles);
    const bool complete = cost.complete && bare.complete && bare.median > 0 && bare.best > 0;
    PrintGoal(name, "", complete, complete ? cost.median / bare.median : 0, complete ? cost.best / bare.best : 0,
              goal);
  }
  for (const Way way : kWays) {
    const Figures& s = small[Index(way)];
    const Figures& l = large[Index(way)];
    const bool complete = s.Complete() && l.Complete();
    const std::string name = std::string("growth ") + WayName(way) + " " + std::to_string(largeFiles) + "/" +
                             std::to_string(smallFiles);
    if (way == Way::Bare) {
      if (complete) std::printf("  %-44s %9.3f %9.3f %8s\n", name.c_str(), l.Median() / s.Median(), l.Best() / s.Best(), "-");
      continue;
    }
    PrintGoal(name.c_str(), "", complete, complete ? l.Median() / s.Median() : 0, complete ? l.Best() / s.Best() : 0,
              kGrowthGoal);
  }
}

void PrintStartAndEnd(const WayFigures& oneFile) {
  std::printf("  an installation of one file (median s):");
  for (const Way way : kWays) {
    const Figures& f = oneFile[Index(way)];
    std::printf("%s %s ", way == kWays[0] ? "" : ",", WayName(way));
    if (f.Complete()) {
      std::printf("%.3f", f.Median());
    } else {
      std::printf("failed");
    }
  }
  std::printf("\n");
  const Figures& silent = oneFile[Index(Way::Silent)];
  PrintGoal("/S of one file, process start to end, s", "", silent.Complete(),
            silent.Complete() ? silent.Median() : 0, silent.Complete() ? silent.Best() : 0, kOneFileGoalSeconds);
}

bool AllComplete(const WayFigures& figures) {
  return std::all_of(figures.begin(), figures.end(), [](const Figures& f) { return f.Complete(); });
}

// The installation of one file: its directory, the file and the log.
InstallationShape OneFileShape() {
  InstallationShape shape;
  shape.directories = 1;
  shape.filesPerDirectory = 1;
  shape.createdRegistryKeys = 0;
  shape.changedRegistryValues = 0;
  shape.iniSections = 0;
  return shape;
}

// The whole measurement in one scratch folder; false when a run failed.
bool MeasureIn(const std::string& folder, const std::string& description, int repetitions, bool growth) {
  const InstallationShape shape;
  const BenchInstallation installation(folder, shape);
  InstallationShape largeShape = shape;
  largeShape.directories *= 2;
  const BenchInstallation large(folder, largeShape);
  const BenchInstallation oneFile(folder, OneFileShape());

  std::printf("In %s (%s), %d repetition%s:\n", folder.c_str(), description.c_str(), repetitions,
              repetitions == 1 ? "" : "s");
  std::fflush(stdout);
  std::vector<Measured> measured = {{&installation, "installation"}, {&oneFile, "one file"}};
  if (growth) measured.push_back({&large, "larger installation"});
  const std::vector<WayFigures> all = Measure(folder, measured, repetitions);
  const WayFigures& figures = all[0];
  const WayFigures& oneFileFigures = all[1];
  const WayFigures largeFigures = growth ? all[2] : WayFigures();
  installation.RemoveScratchAreas();

  std::printf("  %d files:\n", shape.Files());
  PrintRates(figures, shape.Files());
  if (growth) {
    std::printf("  %d files:\n", largeShape.Files());
    PrintRates(largeFigures, largeShape.Files());
  }
  const Figures& bare = figures[Index(Way::Bare)];
  std::printf("  the whole run of %d files, start and end included, against the bare loop:\n", shape.Files());
  PrintGoalHeading();
  PrintRatio("/S / bare", figures[Index(Way::Silent)], bare, kSilentWholeGoal);
  const Figures& page = figures[Index(Way::ProgressPage)];
  if (page.Complete() && bare.Complete()) {
    std::printf("  %-44s %9.3f %9.3f %8s\n", "/A / bare", page.Median() / bare.Median(), page.Best() / bare.Best(), "-");
  }
  if (growth) PrintGrowth(figures, largeFigures, shape.Files(), largeShape.Files());
  PrintStartAndEnd(oneFileFigures);
  std::fflush(stdout);
  return AllComplete(figures) && (!growth || AllComplete(largeFigures)) && AllComplete(oneFileFigures);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string folder = arguments.size() > 1 ? arguments[1] : uninstall_bench::kDefaultScratchFolder;
  if (!arguments.empty() && arguments[0] == "--lay-out") {
    std::string error;
    InstallationShape shape;
    if (arguments.size() > 2) shape.directories = std::max(1, std::atoi(arguments[2].c_str()));
    if (!BenchInstallation(folder, shape).LayOut(error)) std::printf("%s\n", error.c_str());
    return error.empty() ? 0 : 1;
  }
  if (!arguments.empty() && arguments[0] == "--clear") {
    BenchInstallation(folder, InstallationShape()).RemoveScratchAreas();
    return 0;
  }

  // The options apply to the folders after them.
  struct Pass {
    std::string folder, description;
    int repetitions;
    bool growth;
  };
  std::vector<Pass> passes;
  int repetitions = 3;
  bool growth = true;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    if (i + 1 == arguments.size()) {
      std::printf("usage: uninstall_bench [--repetitions N] [--growth on|off] [--dellwyn PROGRAM] "
                  "[FOLDER DESCRIPTION]...\n");
      return 2;
    }
    if (arguments[i] == "--repetitions") {
      repetitions = std::max(1, std::atoi(arguments[i + 1].c_str()));
    } else if (arguments[i] == "--growth") {
      growth = arguments[i + 1] != "off";
    } else if (arguments[i] == "--dellwyn") {
      DellwynProgram() = arguments[i + 1];
    } else if (arguments[i].find(' ') != std::string::npos) {
      // The command lines carry the folder unquoted, as a user types a log path without blanks.
      std::printf("uninstall_bench: a scratch folder without blanks, please: %s\n", arguments[i].c_str());
      return 2;
    } else {
      passes.push_back({arguments[i], arguments[i + 1], repetitions, growth});
    }
  }
  if (passes.empty()) {
    passes.push_back({uninstall_bench::kDefaultScratchFolder, "the prefix's C: drive", repetitions, growth});
  }

  const InstallationShape shape;
  std::printf("Uninstall benchmark: %d files of 50 to 400 bytes in %d directories below the top one, %d registry "
              "values (%d changed), %d INI entries (%d changed), one log section; each way on a freshly laid-out "
              "copy, timed from process start to process end; %s\n",
              shape.Files(), shape.directories, shape.RegistryValues(), shape.changedRegistryValues, shape.IniEntries(),
              shape.iniSections * shape.changedIniEntriesPerSection, DellwynProgram().c_str());
  const DWORD started = GetTickCount();
  bool complete = true;
  for (const Pass& pass : passes) complete = MeasureIn(pass.folder, pass.description, pass.repetitions, pass.growth) && complete;
  std::printf("  (the uninstall benchmark took %lu s)\n", static_cast<unsigned long>((GetTickCount() - started) / 1000));
  return complete ? 0 : 1;
}
