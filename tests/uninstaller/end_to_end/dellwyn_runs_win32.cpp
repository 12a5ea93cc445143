/*
 * Starts Dellwyn.exe or another program and watches it. WatchOneRun polls every 5 ms for its end,
 * up to kLongestRunMilliseconds, and collects each new visible window. It then runs atItsEnd and
 * waits for the programs the run started. RunWatchingWindows repeats this while DellwynStart
 * judges that Wine failed and StartAgain allows another attempt. RunCapturingOutput sends a
 * console program's output and errors into one pipe and reads it to the end.
 */
#include "dellwyn_runs_win32.h"

#include <windows.h>

#include <algorithm>

#include "wine_start_win32.h"

namespace dellwyn::testing {

namespace {

// One run, watched. `wineFailed` tells whether it died while Wine started it (see
// DellwynStart); `atItsEnd` is called only for a run of the program's own.
WatchedRun WatchOneRun(const std::string& arguments, const std::string& program,
                       const std::function<void()>& atItsEnd, DWORD& exitCode, bool& wineFailed) {
  // Made before the process, because WineFailedToStart judges the exit code against this start.
  const DellwynStart start(arguments);
  DellwynProcess dellwyn(arguments, program);
  WatchedRun run;
  // A process that never started yields ended false and exitCode -1.
  if (!dellwyn.started()) return run;
  const DWORD started = GetTickCount();
  bool exited = false;
  while (!(exited = dellwyn.WaitForExit(5)) && GetTickCount() - started < kLongestRunMilliseconds) {
    for (const std::string& window : VisibleWindowsOf(dellwyn.id())) {
      if (std::find(run.windowsShown.begin(), run.windowsShown.end(), window) == run.windowsShown.end()) {
        run.windowsShown.push_back(window);
      }
    }
  }
  // On timeout exitCode stays STILL_ACTIVE and wineFailed stays false, so no retry follows.
  if (!exited) return run;
  exitCode = dellwyn.exitCode();
  run.exitCode = static_cast<int>(exitCode);
  wineFailed = start.WineFailedToStart(exitCode);
  // Runs between Dellwyn's end and the wait for its children, so it sees the machine before they
  // act.
  if (atItsEnd && !wineFailed) atItsEnd();
  run.ended = dellwyn.WaitForEveryProgramStarted(kLongestRunMilliseconds);
  return run;
}

}  // namespace

WatchedRun RunWatchingWindows(const std::string& arguments, const std::string& program,
                              const std::function<void()>& atItsEnd) {
  for (int attempt = 1;; ++attempt) {
    DWORD exitCode = STILL_ACTIVE;
    bool wineFailed = false;
    WatchedRun run = WatchOneRun(arguments, program, atItsEnd, exitCode, wineFailed);
    if (!wineFailed || !DellwynStart::StartAgain(program + " " + arguments, exitCode, attempt)) return run;
  }
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string RunCapturingOutput(const std::string& program, const std::string& arguments, int& exitCode) {
  exitCode = -1;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return "";
  // Only the write end goes to the child.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  // CreateProcessA may write into the command line, so it gets a modifiable buffer.
  std::string line = Quoted(program) + " " + arguments;
  const bool started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process) != FALSE;
  // Without closing this write end, ReadFile would never see the pipe close and would block after
  // the child ended.
  CloseHandle(writeEnd);
  std::string output;
  if (started) {
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) output.append(buffer, read);
    // If the program does not end in time, exitCode stays -1 and the output read so far is still
    // returned.
    if (WaitForSingleObject(process.hProcess, kLongestRunMilliseconds) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      exitCode = static_cast<int>(code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return output;
}

}  // namespace dellwyn::testing
