// uninstall_bench [--repetitions N] [--growth on|off] [--orders LIST] [--dellwyn PROGRAM]
//                 [FOLDER DESCRIPTION]...
// uninstall_bench --lay-out [FOLDER [DIRECTORIES [ORDER]]] | --check [FOLDER [DIRECTORIES]]
//                 | --clear [FOLDER]
//
// How fast Dellwyn.exe removes a large installation, against two loops of the same deletions.
// The installation (bench_installation.h: 10,000 small files in 100 directories, a few
// hundred registry values and INI entries, and its INSTALL.LOG) is laid out afresh in the
// scratch FOLDER (default C:\DellwynBench) before every run, and removed four ways:
//
//   Dellwyn.exe /S LOG   silent
//   Dellwyn.exe /A LOG   automatic, with the progress page live on the display
//   floor_removal.exe    the floor: what a deletion that cannot be redirected needs (each
//                        directory opened once, four native calls per file)
//   bare_removal.exe     DeleteFileA for each file, RemoveDirectoryA for each directory
//
// The same files on disk are listed by the log in each order of LIST (comma-separated, default
// grouped,interleaved,real-like; see LogOrder), and the loops delete them in the log's order.
// With growth on, the installation of 20,000 files in 200 directories (the same registry
// values and INI entries) is measured too, in the grouped and the interleaved order, for the
// cost of each further file (the time for 20,000 files less that for 10,000, over 10,000) and
// how the time grows. The /A run, for its progress page, is measured in the grouped order only.
// An installation of a single file gives the cost of starting and ending.
//
// Each run is timed from the start of its process to its end, so every way pays one process
// start, and checked afterwards: a run that left files or directories (or, for Dellwyn, did not
// undo the registry values and INI entries), or a loop that reported a failed call, is a
// failure of the benchmark, not a fast run. In each folder given the ways and the
// installations take turns, N times (default 3). Prints the times, the ratios to the floor
// and the bare loop, and with growth the cost of each further file, each beside its goal;
// exits with 1 only when a run failed. --dellwyn measures another build of Dellwyn.exe (a
// Windows path) than the one beside the benchmark. An option applies to the folders after it.
//
// --lay-out leaves one installation in place for a closer look at a single removal by hand
// (WINEDEBUG, a profiler), of DIRECTORIES directories of 100 files (default 100), its log in
// ORDER (default grouped); --check exits with 1, saying what, when a removal of it left files
// or directories; --clear removes it again.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "bench_installation.h"
#include "page_watch.h"
#include "uninstall_bench_report.h"
#include "uninstall_bench_runs.h"

namespace {

using uninstall_bench::BenchInstallation;
using uninstall_bench::Figures;
using uninstall_bench::InstallationShape;
using uninstall_bench::Leftovers;
using uninstall_bench::LogOrder;
using uninstall_bench::Measured;
using uninstall_bench::Way;
using uninstall_bench::WayName;
using uninstall_bench::WindowsPath;

// A run that takes longer has hung (a question nobody answers, a window that never closes).
constexpr DWORD kLongestRun = 300000;

// The Dellwyn.exe measured.
std::string& DellwynProgram() {
  static std::string program = WindowsPath(DELLWYN_PROGRAM_UNIX_PATH);
  return program;
}

bool IsLoop(Way way) { return way == Way::Floor || way == Way::Bare; }

std::string CommandLine(Way way, const BenchInstallation& installation) {
  if (IsLoop(way)) {
    const char* program = way == Way::Floor ? FLOOR_REMOVAL_UNIX_PATH : BARE_REMOVAL_UNIX_PATH;
    return "\"" + WindowsPath(program) + "\" " + installation.LoopArguments();
  }
  return "\"" + DellwynProgram() + "\" " + (way == Way::Silent ? "/S " : "/A ") + installation.LogPath();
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
  DWORD exitCode = 0;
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
  GetExitCodeProcess(process.hProcess, &result.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.pageSeen = watch && watch->Seen();
  result.seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  return result;
}

// One way on a freshly laid-out installation: true with its time, or false with what failed.
// The progress page is asked for only where there is enough to remove for it to be seen.
bool RunOnce(Way way, const BenchInstallation& installation, double& seconds, std::string& failure) {
  std::string error;
  if (!installation.LayOut(error)) {
    failure = "laying out the installation: " + error;
    return false;
  }
  const bool pageWanted = way == Way::ProgressPage && installation.shape().Files() > 0;
  const RunResult run = TimeProcess(CommandLine(way, installation), pageWanted);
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
  if (left.FilesAndDirectories() || (!IsLoop(way) && left.RegistryAndIni())) {
    failure = "left " + left.Describe();
    return false;
  }
  if (IsLoop(way) && run.exitCode != 0) {
    failure = "a call failed (exit code " + std::to_string(run.exitCode) + ")";
    return false;
  }
  if (pageWanted && !run.pageSeen) {
    failure = "removed everything but never showed its progress page";
    return false;
  }
  return true;
}

// Every way on every installation `repetitions` times, ways and installations taking turns,
// so that the machine's moods spread over all of them (and over both sides of a difference).
void Measure(std::vector<Measured>& installations, int repetitions) {
  for (int repetition = 1; repetition <= repetitions; ++repetition) {
    for (const Way way : uninstall_bench::kWays) {
      for (Measured& measured : installations) {
        if (!measured.Runs(way)) continue;
        Figures& figures = measured.figures[uninstall_bench::Index(way)];
        double seconds = 0;
        std::string failure;
        if (RunOnce(way, measured.installation, seconds, failure)) {
          figures.seconds.push_back(seconds);
        } else {
          ++figures.failures;
          std::printf("  FAILED (%s, %s, repetition %d): %s\n", measured.label.c_str(), WayName(way), repetition,
                      failure.c_str());
        }
        std::fflush(stdout);
      }
    }
  }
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

// What one scratch folder is measured with.
struct Pass {
  std::string folder, description;
  int repetitions = 3;
  bool growth = true;
  std::vector<LogOrder> orders;
};

std::string Thousands(int n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// The installations of a pass and the ways run on each: all four ways in the grouped order
// and on the single file, the /A run left out in the others.
std::vector<Measured> InstallationsOf(const Pass& pass) {
  const std::vector<Way> all(std::begin(uninstall_bench::kWays), std::end(uninstall_bench::kWays));
  const std::vector<Way> withoutPage = {Way::Silent, Way::Floor, Way::Bare};
  std::vector<Measured> installations;
  const auto add = [&](const InstallationShape& shape, LogOrder order) {
    const BenchInstallation installation(pass.folder, shape, order);
    installations.push_back({installation,
                             Thousands(shape.Files()) + " files, " + uninstall_bench::LogOrderName(order),
                             order == LogOrder::Grouped ? all : withoutPage});
  };
  const InstallationShape shape;
  for (const LogOrder order : pass.orders) add(shape, order);
  if (pass.growth) {
    InstallationShape large = shape;
    large.directories *= 2;
    for (const LogOrder order : pass.orders) {
      if (order != LogOrder::RealLike) add(large, order);
    }
  }
  installations.push_back({BenchInstallation(pass.folder, OneFileShape()), "one file", all});
  return installations;
}

bool AllComplete(const std::vector<Measured>& installations) {
  return std::all_of(installations.begin(), installations.end(), [](const Measured& m) {
    return std::all_of(m.ways.begin(), m.ways.end(), [&m](Way way) { return m.Of(way).Complete(); });
  });
}

// The whole measurement in one scratch folder; false when a run failed.
bool MeasureIn(const Pass& pass) {
  std::vector<Measured> installations = InstallationsOf(pass);
  std::printf("In %s (%s), %d repetition%s:\n", pass.folder.c_str(), pass.description.c_str(), pass.repetitions,
              pass.repetitions == 1 ? "" : "s");
  std::fflush(stdout);
  Measure(installations, pass.repetitions);
  installations.front().installation.RemoveScratchAreas();
  uninstall_bench::PrintReport(installations);
  std::fflush(stdout);
  return AllComplete(installations);
}

std::optional<std::vector<LogOrder>> OrdersNamed(const std::string& list) {
  std::vector<LogOrder> orders;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::optional<LogOrder> order = uninstall_bench::LogOrderNamed(list.substr(start, comma - start));
    if (!order) return std::nullopt;
    orders.push_back(*order);
    start = comma + 1;
  }
  return orders;
}

int Usage() {
  std::printf("usage: uninstall_bench [--repetitions N] [--growth on|off] [--orders grouped,interleaved,real-like] "
              "[--dellwyn PROGRAM] [FOLDER DESCRIPTION]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string folder = arguments.size() > 1 ? arguments[1] : uninstall_bench::kDefaultScratchFolder;
  if (!arguments.empty() && arguments[0] == "--lay-out") {
    std::string error;
    InstallationShape shape;
    if (arguments.size() > 2) shape.directories = std::max(1, std::atoi(arguments[2].c_str()));
    const std::optional<LogOrder> order =
        arguments.size() > 3 ? uninstall_bench::LogOrderNamed(arguments[3]) : LogOrder::Grouped;
    if (!order) return Usage();
    if (!BenchInstallation(folder, shape, *order).LayOut(error)) std::printf("%s\n", error.c_str());
    return error.empty() ? 0 : 1;
  }
  if (!arguments.empty() && arguments[0] == "--check") {
    InstallationShape shape;
    if (arguments.size() > 2) shape.directories = std::max(1, std::atoi(arguments[2].c_str()));
    const Leftovers left = BenchInstallation(folder, shape).Check();
    if (!left.FilesAndDirectories()) return 0;
    std::printf("left %s\n", left.Describe().c_str());
    return 1;
  }
  if (!arguments.empty() && arguments[0] == "--clear") {
    BenchInstallation(folder, InstallationShape()).RemoveScratchAreas();
    return 0;
  }

  // The options apply to the folders after them.
  std::vector<Pass> passes;
  Pass options;
  options.orders.assign(std::begin(uninstall_bench::kLogOrders), std::end(uninstall_bench::kLogOrders));
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    if (i + 1 == arguments.size()) return Usage();
    const std::string& value = arguments[i + 1];
    if (arguments[i] == "--repetitions") {
      options.repetitions = std::max(1, std::atoi(value.c_str()));
    } else if (arguments[i] == "--growth") {
      options.growth = value != "off";
    } else if (arguments[i] == "--orders") {
      const std::optional<std::vector<LogOrder>> orders = OrdersNamed(value);
      if (!orders) return Usage();
      options.orders = *orders;
    } else if (arguments[i] == "--dellwyn") {
      DellwynProgram() = value;
    } else if (arguments[i].find(' ') != std::string::npos) {
      // The command lines carry the folder unquoted, as a user types a log path without blanks.
      std::printf("uninstall_bench: a scratch folder without blanks, please: %s\n", arguments[i].c_str());
      return 2;
    } else {
      Pass pass = options;
      pass.folder = arguments[i];
      pass.description = value;
      passes.push_back(pass);
    }
  }
  if (passes.empty()) {
    Pass pass = options;
    pass.folder = uninstall_bench::kDefaultScratchFolder;
    pass.description = "the prefix's C: drive";
    passes.push_back(pass);
  }

  const InstallationShape shape;
  std::printf("Uninstall benchmark: %d files of 50 to 400 bytes in %d directories below the top one, %d registry "
              "values (%d changed), %d INI entries (%d changed), one log section; the same files listed by the log "
              "grouped by directory, interleaved (each record in another directory than the one before) or "
              "real-like (runs of 1 to 8 records per directory, directories revisited); each way on a freshly "
              "laid-out copy, timed from process start to process end; %s\n",
              shape.Files(), shape.directories, shape.RegistryValues(), shape.changedRegistryValues, shape.IniEntries(),
              shape.iniSections * shape.changedIniEntriesPerSection, DellwynProgram().c_str());
  const DWORD started = GetTickCount();
  bool complete = true;
  for (const Pass& pass : passes) complete = MeasureIn(pass) && complete;
  std::printf("  (the uninstall benchmark took %lu s)\n", static_cast<unsigned long>((GetTickCount() - started) / 1000));
  return complete ? 0 : 1;
}
