// The uninstaller's exit code: what a script or a deployment tool that started it learns of
// the outcome. The numbers are the ones such tools already understand from installers.
#pragma once

namespace dellwyn {

constexpr int kExitDone = 0;
constexpr int kExitDoneRestartPending = 3010;  // done; a restart is needed and was not made
constexpr int kExitDoneRestarting = 1641;      // done; a restart of Windows was started
constexpr int kExitCancelled = 1602;
constexpr int kExitFailed = 1603;              // the log was not read, or an action failed outright
constexpr int kExitAnotherRunActive = 1618;    // another run of the same installation is going on
constexpr int kExitActionLogNotOpened = 1622;  // /L named a file that could not be opened
constexpr int kExitLogNotTrusted = 1625;       // an elevated run refused a log users can change

// How a run ended, as far as its exit code is concerned.
struct RunOutcome {
  bool actionLogFailed = false;  // nothing was changed
  bool failed = false;
  bool cancelled = false;
  // The run left work for the next start of Windows, whether it asked for a restart or not.
  bool restartPending = false;
  bool restartStarted = false;  // and had Windows (or the program that does it) restart
  bool logNotTrusted = false;   // an elevated run refused its log: nothing was changed
  bool anotherRunActive = false;  // another run of the installation held its lock: nothing was changed
};

// The refusals before anything was changed come first, in the order a run meets them: an
// action log that could not be opened, another run of the installation going on, a log not
// trusted. A failure outranks a cancel (the run did not get as far as the user wanted to stop
// it), a cancel outranks a restart: what a cancelled run scheduled still waits for a restart,
// but the script must learn first that the removal is not complete.
int ExitCodeOf(const RunOutcome& outcome);

}  // namespace dellwyn
