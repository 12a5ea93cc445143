// The end of every normal run: the restart question, the status report, the windows closed,
// the uninstaller's own files cleaned up, and the restart of Windows when one is due.
#pragma once

#include <windows.h>

#include <string>

#include "wizard/startup/dellwyn_run_win32.h"
#include "log/core/install_log.h"
#include "wizard/temp_copy/temp_copy_win32.h"

namespace dellwyn {

// What the end of the run works with.
struct RunEnd {
  const InstallLog* log = nullptr;  // the log when it was read; nullptr otherwise
  std::string appDir;
  HKEY launcherKey = nullptr;  // open in a launcher run
  TempCopy* tempCopy = nullptr;  // the copy start-up made (or tried to), when the run makes one
};

// Ends a run after the wizard (or without one when no log was read): asks about a restart
// when one is due, writes the status report (never after a repair), closes the windows and
// dispatches until the quit message, writes the restart program on the NT family when a restart is due, deletes
// the settings file of a run in place after an uninstall, starts or deletes the temporary copy, and restarts
// Windows when due (never after a cancelled run, and on the NT family only through a restart
// program this run wrote whole). A launcher run then starts the application. Returns the
// run's exit code.
int FinishRun(DellwynRun& run, const RunEnd& end);

}  // namespace dellwyn
