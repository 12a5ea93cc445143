#include "dellwyn_runs_win32.h"

#include <windows.h>

#include <algorithm>

namespace dellwyn::testing {

WatchedRun RunWatchingWindows(const std::string& arguments, const std::string& program) {
  DellwynProcess dellwyn(arguments, program);
  WatchedRun run;
  if (!dellwyn.started()) return run;
  const DWORD start = GetTickCount();
  while (!(run.ended = dellwyn.WaitForExit(5)) && GetTickCount() - start < kLongestRunMilliseconds) {
    for (const std::string& window : VisibleWindowsOf(dellwyn.id())) {
      if (std::find(run.windowsShown.begin(), run.windowsShown.end(), window) == run.windowsShown.end()) {
        run.windowsShown.push_back(window);
      }
    }
  }
  return run;
}

std::vector<testing_support::SeenDialog> Questions(const testing_support::DialogWatcher& watcher) {
  std::vector<testing_support::SeenDialog> questions;
  for (const testing_support::SeenDialog& seen : watcher.Seen()) {
    if (!seen.buttons.empty()) questions.push_back(seen);
  }
  return questions;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace dellwyn::testing
