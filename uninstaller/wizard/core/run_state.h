#pragma once

#include <optional>
#include <string>

#include "run_settings.h"

namespace dellwyn {

// The wizard's last page.
constexpr int kFinalWizardPage = 11;

// The uninstaller's process-wide state: platform facts and paths computed once by
// InitRunState, the switches of the command line, the wizard's choices and what the run
// brought about. One thread reads and writes it. The engine never sees it: it is handed the
// facts and choices it needs (SettingsOf) and hands back its outcome (TakeOutcome).
struct RunState {
  // Platform facts and paths (InitRunState).
  int PlatformFamily = 0;  // kNtFamily or kOtherWindows
  bool NewShell = false;
  std::string SelfPath;                    // own program file, long form
  std::string SettingsPath;                // own program file with "INI" as extension
  std::string ProgramFilesParent;          // directory the removal of directories refuses

  // Command line.
  bool AutomaticRun = false;       // /A
  bool SilentMode = false;         // /S
  bool RollbackRequested = false;  // /R, or the wizard's rollback choice
  bool ConfirmOnly = false;        // /U
  int LaunchIconNumber = 0;        // /W; 0 when this is no launcher run
  bool TempCopyMode = false;       // /z: this run is the temporary copy
  bool NoRestart = false;          // /N: never restart Windows, never ask
  bool TrustLog = false;           // /T: go on with a log that others than administrators can change
  std::optional<std::string> WindowCaption;

  // Start-up.
  std::string TempCopyPath;
  bool TempCopyMade = false;

  // Wizard.
  UninstallMethod RemovalMethod = UninstallMethod::kNone;
  int WizardPage = 0;
  bool WizardDone = false;
  bool CancelRequested = false;

  // The removal or repair.
  bool RemovalStarted = false;  // the progress page is up
  bool RepairMode = false;      // the repair runs
  bool RebootNeeded = false;
  // Something waits for the next start of Windows that does not ask for it: the run is
  // complete only once Windows restarts.
  bool WorkAwaitsRestart = false;
  bool OwnFileDeleted = false;
  bool RunFailed = false;  // the log was not read, or an action failed outright: exit code 1603
  // An elevated run refused its log, which others than administrators can change: exit code 1625.
  bool LogNotTrusted = false;

  // A wait on the background window's timer is running.
  bool Waiting = false;

};

// The facts of the system the run works on.
SystemFacts FactsOf(const RunState& state);

// What the engine is started with: the facts of the system, the choices, and the Cancel
// button's flag (which stays this state's).
RunSettings SettingsOf(const RunState& state);

// Adds what the engine brought about to the run's state.
void TakeOutcome(RunState& state, const WorkOutcome& outcome);

// The one instance of the run's state.
RunState& Run();

// Puts every variable back to its value at start (for tests).
void ResetRunState();

// Asks the run to stop: what was done so far stays done.
void CancelRun();

// The settings file of a program file: its last three characters replaced by "INI".
std::string SettingsPathFor(const std::string& programPath);

// The "ProgramFilesDir" value cut at its last backslash ("C:\Program Files" gives "C:");
// empty when the value is missing or holds no backslash.
std::string ProgramFilesParentOf(const std::optional<std::string>& programFilesDir);

}  // namespace dellwyn
