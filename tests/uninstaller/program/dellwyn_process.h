// Dellwyn.exe as a user starts it: a process of its own, its windows looked at from outside.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/system/owned_handle_win32.h"

namespace dellwyn::testing {

// The program under test, from the build tree.
std::string DellwynProgram();

// A started Dellwyn.exe; waits for it (and ends it if it hangs) when it goes. It runs in a
// job of its own, so that the programs it starts, and theirs, can be waited for too.
class DellwynProcess {
 public:
  explicit DellwynProcess(const std::string& arguments, const std::string& program = DellwynProgram());
  ~DellwynProcess();
  DellwynProcess(const DellwynProcess&) = delete;
  DellwynProcess& operator=(const DellwynProcess&) = delete;

  DWORD id() const { return id_; }
  bool started() const { return static_cast<bool>(process_); }
  // Waits for the end; false when it is still running after `milliseconds`.
  bool WaitForExit(DWORD milliseconds = 30000);
  DWORD exitCode() const;
  // Ends Dellwyn.exe at once, wherever it is, as a crash or the task manager ends a program
  // (TerminateProcess: none of its own code runs any more, not even to close its files), and
  // waits until it is gone. The programs it started are left to end by themselves. False when
  // it had already ended by itself.
  bool Kill();
  // Waits until Dellwyn.exe and every program started from it, directly or not, have ended:
  // after that nothing it set going can still act, and a test may look for what did not
  // happen. False when one still runs after `milliseconds`, or when the programs could not
  // be followed.
  bool WaitForEveryProgramStarted(DWORD milliseconds = 30000);
  // What still runs in the job, and Dellwyn's visible windows: what a test that waited in
  // vain reports, so that a hang says where it hangs.
  std::string StillRunning() const;

  // The first visible top-level window of the process of window class `windowClass`,
  // waited for up to `milliseconds`; nullptr when none came.
  HWND WaitForWindow(const std::string& windowClass, DWORD milliseconds = 20000) const;
  // The wizard (the dialog with a page title), waited for the same way.
  HWND WaitForWizard(DWORD milliseconds = 20000) const;

 private:
  HWND WaitFor(const std::function<bool(HWND)>& wanted, DWORD milliseconds) const;

  OwnedHandle job_;  // none when the process is not in it
  OwnedHandle process_;
  OwnedHandle thread_;
  DWORD id_ = 0;
};

// The visible top-level windows of a process, as "class: caption".
std::vector<std::string> VisibleWindowsOf(DWORD process);

void WriteTextFile(const std::string& path, const std::string& text);
// The whole file; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);
bool Exists(const std::string& path);

// The lines of an action log (/L) without their time stamps ("2026-12-13 10:00:00  ").
std::vector<std::string> ActionLogLines(const std::string& path);
bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& start);

}  // namespace dellwyn::testing
