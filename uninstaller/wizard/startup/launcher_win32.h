// Launcher mode: a shortcut starts the installed application through the uninstaller, which
// first checks that everything the launcher key lists is still there.
#pragma once

#include <windows.h>

#include <string>

#include "wizard/startup/messages_win32.h"
#include "wizard/startup/core/run_state.h"

namespace dellwyn {

enum class LauncherOutcome {
  NoLauncherKey,  // nothing is started and nothing is shown
  Launched,       // the application was started (intact, or the user declined a repair)
  Repair,         // the user asked for a repair; the key stays open for the end of the run
};

// Checks the installation of the log at `logPath` against its launcher key and asks about a
// repair (in the texts of `settings`) when something is missing. On Repair, `launcherKey`
// holds the open key and `switches` make the run automatic and confirm-only.
LauncherOutcome CheckLauncher(const std::string& logPath, const SettingsFile& settings, RunSwitches& switches,
                              HKEY& launcherKey);

// Starts the application of icon `iconNumber` (/W) named under the open launcher key; shows
// the system's error text when it cannot be started. A missing icon key does nothing.
void LaunchApplication(HKEY launcherKey, int iconNumber);

}  // namespace dellwyn
