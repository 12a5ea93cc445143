#pragma once

#include <optional>
#include <string>

#include "wizard/startup/core/command_line.h"
#include "engine/run/core/run_settings.h"

namespace dellwyn {

// The system the run works on and the program's own files, found out once at start: the
// facts the engine is handed (SystemFacts), and the settings file, which only the program
// around the engine reads.
struct RunFacts : SystemFacts {
  std::string settingsPath;  // own program file with "INI" as extension
};

// What the run has brought about so far; its end turns them into the exit code, the restart
// and the status report.
struct RunResults {
  // The one Cancel flag: the windows raise it, the engine looks at it between records.
  bool CancelRequested = false;
  bool TempCopyMade = false;  // start-up tried to make the temporary copy
  std::string TempCopyPath;   // the copy, when it was made whole
  bool RemovalStarted = false;  // the progress page is up
  bool RepairMode = false;      // the repair runs
  // Windows is to restart when the run ends: the work needs it (a replacement waits for the
  // next start) or the uninstaller that made this temporary copy asked (/z1). The user's
  // Cancel to the restart question withdraws it; /N keeps it from being done (RestartDue).
  bool RestartRequested = false;
  // Something waits for the next start of Windows that does not ask for it: the run is
  // complete only once Windows restarts.
  bool WorkAwaitsRestart = false;
  bool OwnFileDeleted = false;
  bool RunFailed = false;  // the log was not read, or an action failed outright: exit code 1603
  // An elevated run refused its log, which others than administrators can change: exit code 1625.
  bool LogNotTrusted = false;
  // Another run of the same installation holds its lock: this run changed nothing, exit code 1618.
  bool AnotherRunActive = false;
};

// The state of one run, by topic. One thread reads and writes it. The engine never sees it:
// it is handed the facts and choices it needs (SettingsOf) and hands back its outcome
// (TakeOutcome).
struct RunState {
  RunFacts facts;
  // As the command line gives them; a launcher run whose user asks for the repair turns on
  // automaticRun and confirmOnly.
  RunSwitches switches;
  // How the installation is to be undone, and whether anyone may be asked: as the command
  // line says (/R, /S), then the method and the rollback as the user chooses in the wizard.
  // The engine is handed them as they are.
  RunChoices choices;
  RunResults results;
};

// The command line's switches and choices become the run's, whole. A temporary copy told to
// restart Windows (/z1) starts as a run whose work needed a restart.
void TakeCommandLine(const CommandLine& line, RunState& state);

// What the engine is started with: the facts of the system, the choices, and the Cancel
// button's flag (which stays this state's).
RunSettings SettingsOf(const RunState& state);

// Adds what the engine brought about to the run's results.
void TakeOutcome(RunState& state, const WorkOutcome& outcome);

// The settings file of a program file: its last three characters replaced by "INI".
std::string SettingsPathFor(const std::string& programPath);

// The "ProgramFilesDir" value cut at its last backslash ("C:\Program Files" gives "C:");
// empty when the value is missing or holds no backslash.
std::string ProgramFilesParentOf(const std::optional<std::string>& programFilesDir);

}  // namespace dellwyn
