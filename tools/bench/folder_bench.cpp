// folder_bench [--repetitions N] [--dellwyn PROGRAM] [FOLDER DESCRIPTION]
//
// How Dellwyn.exe's removal of folders grows with their number: an installation of N empty
// folders side by side in its top directory (with the log beside them, nothing else) is laid
// out afresh in the scratch FOLDER (default C:\DellwynBench) and removed by
//
//   Dellwyn.exe /S LOG       silent
//   bare_removal.exe         RemoveDirectoryA for each folder (and DeleteFileA for the log)
//
// for N = 1,000, 2,000, 4,000 and, when the silent run of 4,000 stayed quick, 8,000. Each run
// is timed from the start of its process to its end and checked afterwards: a run that left a
// folder is a failure, not a fast run. The two ways and the sizes take turns, N times
// (default 3). Prints the medians, the ratio of Dellwyn's time to the bare loop's and how each
// grows from one size to the next (linear growth gives 2), each beside its goal; exits with 1
// only when a run failed. --dellwyn measures another build of Dellwyn.exe (a Windows path).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock_win32.h"
#include "bench_figures.h"
#include "bench_installation.h"

namespace {

using uninstall_bench::BenchInstallation;
using uninstall_bench::Figures;
using uninstall_bench::InstallationShape;
using uninstall_bench::WindowsPath;

// The goals: Dellwyn's whole run of 2,000 folders against the bare loop's, and the growth from
// one size to twice that.
constexpr int kRatioGoalFolders = 2000;
constexpr double kRatioGoal = 3.0;
constexpr double kGrowthGoal = 2.2;
constexpr int kSizes[] = {1000, 2000, 4000};
// The largest size is measured only when the silent run of the one before took at most this
// long (median): a removal that grows with the square of the folders would take minutes there.
constexpr int kLargestSize = 8000;
constexpr double kQuickSeconds = 20.0;
// A run that takes longer has hung.
constexpr DWORD kLongestRun = 900000;

enum class Way { Silent, Bare };
constexpr Way kWays[] = {Way::Silent, Way::Bare};

std::string& DellwynProgram() {
  static std::string program = WindowsPath(DELLWYN_PROGRAM_UNIX_PATH);
  return program;
}

// Folders only: no files, no registry values, no INI entries.
InstallationShape FoldersShape(int folders) {
  InstallationShape shape;
  shape.directories = folders;
  shape.filesPerDirectory = 0;
  shape.createdRegistryKeys = 0;
  shape.changedRegistryValues = 0;
  shape.iniSections = 0;
  return shape;
}

std::string CommandLine(Way way, const std::string& folder, const BenchInstallation& installation) {
  if (way == Way::Bare) {
    return "\"" + WindowsPath(BARE_REMOVAL_UNIX_PATH) + "\" " + folder + " " +
           std::to_string(installation.shape().directories) + " 0";
  }
  return "\"" + DellwynProgram() + "\" /S " + installation.LogPath();
}

// Starts the command and waits for its end: its time, or a reason it has none.
bool TimeProcess(const std::string& commandLine, double& seconds, std::string& failure) {
  std::string line = commandLine;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    failure = "could not be started";
    return false;
  }
  const bool finished = WaitForSingleObject(process.hProcess, kLongestRun) == WAIT_OBJECT_0;
  QueryPerformanceCounter(&end);
  if (!finished) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
    failure = "did not end within the time allowed";
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  seconds = bench_clock::Seconds(start, end);
  return finished;
}

bool RunOnce(Way way, const std::string& folder, const BenchInstallation& installation, double& seconds,
             std::string& failure) {
  std::string error;
  if (!installation.LayOut(error)) {
    failure = "laying out the installation: " + error;
    return false;
  }
  if (!TimeProcess(CommandLine(way, folder, installation), seconds, failure)) return false;
  const uninstall_bench::Leftovers left = installation.Check();
  if (left.FilesAndDirectories()) {
    failure = "left " + left.Describe();
    return false;
  }
  return true;
}

struct SizeFigures {
  int folders = 0;
  Figures silent, bare;
  Figures& Of(Way way) { return way == Way::Silent ? silent : bare; }
};

SizeFigures MeasureSize(const std::string& folder, int folders, int repetitions) {
  SizeFigures figures;
  figures.folders = folders;
  const BenchInstallation installation(folder, FoldersShape(folders));
  for (int repetition = 1; repetition <= repetitions; ++repetition) {
    for (const Way way : kWays) {
      double seconds = 0;
      std::string failure;
      if (RunOnce(way, folder, installation, seconds, failure)) {
        figures.Of(way).seconds.push_back(seconds);
      } else {
        ++figures.Of(way).failures;
        std::printf("  FAILED (%d folders, %s, repetition %d): %s\n", folders,
                    way == Way::Silent ? "Dellwyn.exe /S" : "bare loop", repetition, failure.c_str());
      }
      std::fflush(stdout);
    }
  }
  installation.RemoveScratchAreas();
  return figures;
}

std::string Seconds(const Figures& f) {
  char text[32];
  if (!f.Complete()) return "failed";
  std::snprintf(text, sizeof text, "%.3f", f.Median());
  return text;
}

std::string Quotient(const Figures& over, const Figures& under) {
  char text[32];
  if (!over.Complete() || !under.Complete()) return "-";
  std::snprintf(text, sizeof text, "%.2f", over.Median() / under.Median());
  return text;
}

void PrintTable(const std::vector<SizeFigures>& sizes) {
  std::printf("  %8s %14s %14s %10s %12s %12s\n", "folders", "/S median s", "bare median s", "/S / bare",
              "/S growth", "bare growth");
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const SizeFigures& s = sizes[i];
    const bool grown = i > 0 && sizes[i - 1].folders * 2 == s.folders;
    std::printf("  %8d %14s %14s %10s %12s %12s\n", s.folders, Seconds(s.silent).c_str(), Seconds(s.bare).c_str(),
                Quotient(s.silent, s.bare).c_str(), grown ? Quotient(s.silent, sizes[i - 1].silent).c_str() : "",
                grown ? Quotient(s.bare, sizes[i - 1].bare).c_str() : "");
  }
}

// "  name   median  best  goal  met" for a figure that must stay at or below its goal.
void PrintGoal(const std::string& name, const Figures& over, const Figures& under, double goal) {
  if (!over.Complete() || !under.Complete()) {
    std::printf("  %-40s %9s %9s %8.2f  no figures (failed runs)\n", name.c_str(), "-", "-", goal);
    return;
  }
  const double median = over.Median() / under.Median();
  const double best = over.Best() / under.Best();
  std::printf("  %-40s %9.2f %9.2f %8.2f  %s\n", name.c_str(), median, best, goal,
              median <= goal ? "met" : (best <= goal ? "met at best only" : "missed"));
}

void PrintGoals(const std::vector<SizeFigures>& sizes) {
  std::printf("  %-40s %9s %9s %8s\n", "figure", "median", "best", "goal");
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (sizes[i].folders == kRatioGoalFolders) {
      PrintGoal("/S / bare, " + std::to_string(kRatioGoalFolders) + " folders", sizes[i].silent, sizes[i].bare,
                kRatioGoal);
    }
    if (i > 0) {
      PrintGoal("growth /S " + std::to_string(sizes[i].folders) + "/" + std::to_string(sizes[i - 1].folders),
                sizes[i].silent, sizes[i - 1].silent, kGrowthGoal);
    }
  }
}

bool MeasureIn(const std::string& folder, const std::string& description, int repetitions) {
  std::printf("In %s (%s), %d repetition%s:\n", folder.c_str(), description.c_str(), repetitions,
              repetitions == 1 ? "" : "s");
  std::fflush(stdout);
  std::vector<SizeFigures> sizes;
  for (const int folders : kSizes) sizes.push_back(MeasureSize(folder, folders, repetitions));
  const Figures& last = sizes.back().silent;
  if (last.Complete() && last.Median() <= kQuickSeconds) {
    sizes.push_back(MeasureSize(folder, kLargestSize, repetitions));
  } else {
    std::printf("  (%d folders not measured: the silent run of %d took more than %.0f s)\n", kLargestSize,
                sizes.back().folders, kQuickSeconds);
  }
  PrintTable(sizes);
  PrintGoals(sizes);
  std::fflush(stdout);
  return std::all_of(sizes.begin(), sizes.end(),
                     [](const SizeFigures& s) { return s.silent.Complete() && s.bare.Complete(); });
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int repetitions = 3;
  std::string folder = uninstall_bench::kDefaultScratchFolder;
  std::string description = "the prefix's C: drive";
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == "--repetitions") {
      repetitions = std::max(1, std::atoi(arguments[i + 1].c_str()));
    } else if (arguments[i] == "--dellwyn") {
      DellwynProgram() = arguments[i + 1];
    } else if (arguments[i].find(' ') != std::string::npos) {
      // The command lines carry the folder unquoted, as a user types a log path without blanks.
      std::printf("folder_bench: a scratch folder without blanks, please: %s\n", arguments[i].c_str());
      return 2;
    } else {
      folder = arguments[i];
      description = arguments[i + 1];
    }
  }
  if (arguments.size() % 2 != 0) {
    std::printf("usage: folder_bench [--repetitions N] [--dellwyn PROGRAM] [FOLDER DESCRIPTION]\n");
    return 2;
  }
  std::printf("Folder benchmark: N empty folders side by side in an installation's top directory, the log beside "
              "them; Dellwyn.exe /S against a bare RemoveDirectoryA loop, each on a freshly laid-out copy, timed "
              "from process start to process end; %s\n",
              DellwynProgram().c_str());
  const DWORD started = GetTickCount();
  const bool complete = MeasureIn(folder, description, repetitions);
  std::printf("  (the folder benchmark took %lu s)\n", static_cast<unsigned long>((GetTickCount() - started) / 1000));
  return complete ? 0 : 1;
}
