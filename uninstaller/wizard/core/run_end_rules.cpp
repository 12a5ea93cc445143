/*
 * Rules for the end of a run, read from the run's state: whether a repair was chosen, whether a
 * status report is due, whether the settings file is deleted, and whether Windows restarts.
 */
#include "run_end_rules.h"

namespace dellwyn {

bool RepairChosen(const RunState& state, bool repairPossible) {
  // A launcher run (/W) counts as a repair only when the caller says that a repair is possible.
  return state.RepairMode || state.RemovalMethod == UninstallMethod::kRepair || (state.LaunchIconNumber != 0 && repairPossible);
}

bool StatusReportDue(const RunState& state, bool repairPossible) {
  return !RepairChosen(state, repairPossible);
}

bool SettingsFileToBeDeleted(const RunState& state) {
  // Either driver raises RemovalStarted; only the repair raises RepairMode.
  const bool uninstallRan = state.RemovalStarted && !state.RepairMode;
  // Example: an uninstall that ran to its end from the temporary copy keeps the file; a cancelled
  // uninstall keeps it too.
  return uninstallRan && !state.CancelRequested && !state.TempCopyMade;
}

// /N wins over any need to restart.
bool RestartDue(const RunState& state) { return state.RebootNeeded && !state.NoRestart; }

}  // namespace dellwyn
