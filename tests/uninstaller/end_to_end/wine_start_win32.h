// Runs of Dellwyn.exe that Wine failed to start. Under Wine a process can die while Wine
// starts it, before the program's first instruction: seen right after a power cut, as Wine's
// "Unhandled page fault" banner on the standard error and an exception's status. That is
// Wine's failure, not the program's: a test starts the same run again, a few times at most,
// and says so. A failure of the program itself still fails the test, and so does a start
// that fails every time.
#pragma once

#include <windows.h>

#include <string>

namespace dellwyn::testing {

// How many times in all a test starts one run when Wine fails to start it.
constexpr int kWineStartAttempts = 3;

// What a run of Dellwyn.exe can show that its program ran: the action log its command line
// names (/L), whose first line Dellwyn writes as soon as it starts. Made just before the run
// is started, it keeps how long that log was then.
class DellwynStart {
 public:
  explicit DellwynStart(const std::string& arguments);

  // Whether the run, ended with `exitCode`, died while Wine started it: with an exception's
  // status (0x80000000 and above), which Dellwyn never ends with by itself (its own codes are
  // Windows error codes), before it had added anything to its action log. False for a run
  // without an action log: nothing would tell Wine's failure from the program's.
  bool WineFailedToStart(DWORD exitCode) const;

  // Says on the standard output that Wine failed to start attempt `attempt` of the run (with
  // its status), and whether it is started again. True when another attempt is left.
  static bool StartAgain(const std::string& what, DWORD exitCode, int attempt);

 private:
  std::string actionLog_;  // empty: the run keeps none
  long long sizeBefore_ = -1;  // -1: there was no action log yet
};

}  // namespace dellwyn::testing
