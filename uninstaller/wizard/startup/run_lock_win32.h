// One run of an installation at a time (run_lock_name.h says why, and how the lock is named).
// The lock is a named mutex in the system's global namespace, so that runs in other sessions
// (a deployment tool's service, a user at the console) meet it too. It goes with the process:
// the system releases a mutex whose owner ended, so a killed run leaves no lock behind, and
// the next run learns that one was left (the wait finds the mutex abandoned).
#pragma once

#include <windows.h>

#include <string>

#include "wizard/startup/dellwyn_run_win32.h"
#include "engine/system/owned_handle_win32.h"
#include "wizard/startup/core/run_lock_name.h"

namespace dellwyn {

enum class RunLockTaking {
  kTaken,
  kTakenFromStoppedRun,  // the run that held it ended without letting it go: it was stopped
  kHeldByAnotherRun,     // held, or made by a run whose lock this one may not even open
  kNotMade,              // the system made no lock: the run goes on without one
};

class RunLock {
 public:
  RunLock() = default;
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Takes the lock of this name (RunLockName), without waiting. Held until the object goes.
  RunLockTaking Take(const std::string& name);

  // The name of the system's object, its namespace included, once Take was called.
  const std::string& ObjectName() const { return objectName_; }

 private:
  OwnedHandle mutex_;
  bool owned_ = false;
  std::string objectName_;
};

// What names the installation whose log is at `logPath`: the log's folder through a handle
// (following a link, as the log's readers do), and the log's name as its folder lists it, or
// as given when there is no such file.
LockedInstallation InstallationOfLog(const std::string& logPath);

// Start-up's step before the log is read: takes the lock of the installation whose log is at
// `logPath` into `lock` and notes it in the action log. False when another run holds it: the
// action log says so, a run with windows shows a box, and the run must end changing nothing.
bool TakeRunLock(DellwynRun& run, const std::string& logPath, RunLock& lock);

}  // namespace dellwyn
