// Runs of Dellwyn.exe as an end-to-end test makes them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../../support/dialog_watcher.h"
#include "../program/dellwyn_process.h"

namespace dellwyn::testing {

// How long a whole run may take before the test gives up on it.
constexpr unsigned kLongestRunMilliseconds = 120000;

// What a test says when a run did not end within that time.
constexpr char kRunNotEnded[] = "the run or a program it started is still running";

// A run that was watched for windows from start to end.
struct WatchedRun {
  // Dellwyn.exe ended, and so did every program it started, and theirs: nothing the run set
  // going can still act, so a test may look for what it did not do.
  bool ended = false;
  int exitCode = -1;  // the process's exit code once it ended
  std::vector<std::string> windowsShown;  // "class: caption" of every window seen visible
};

// Starts Dellwyn.exe (or `program`) with `arguments` and watches its visible windows until it
// ends, then waits for the programs it started. `atItsEnd`, when given, looks at the machine
// in between: when Dellwyn.exe has ended and before anything it started may have acted. A run
// that Wine failed to start (wine_start_win32.h) is started again, and the output says so.
WatchedRun RunWatchingWindows(const std::string& arguments, const std::string& program = DellwynProgram(),
                              const std::function<void()>& atItsEnd = nullptr);

// Runs a console program with `arguments`, waits for its end and gives what it wrote to its
// standard output; `exitCode` gets its exit code (or -1 when it did not start or end).
std::string RunCapturingOutput(const std::string& program, const std::string& arguments, int& exitCode);

// A path in double quotes, as a command line gives one that holds spaces.
std::string Quoted(const std::string& path);

}  // namespace dellwyn::testing
