/*
 * Decides from the run's state alone whether the run repairs, writes a status report, deletes its
 * settings file and restarts Windows; the report is due exactly when no repair is chosen.
 */
#include "wizard/run_end/core/run_end_rules.h"

namespace dellwyn {

bool RepairChosen(const RunState& state, bool repairPossible) {
  // A nonzero launch icon number counts only when the log allows a repair.
  return state.results.RepairMode || state.choices.method == UninstallMethod::kRepair ||
         (state.switches.launchIconNumber != 0 && repairPossible);
}

bool StatusReportDue(const RunState& state, bool repairPossible) {
  return !RepairChosen(state, repairPossible);
}

bool SettingsFileToBeDeleted(const RunState& state) {
  // Either driver raises RemovalStarted; only the repair raises RepairMode.
  const RunResults& results = state.results;
  const bool uninstallRan = results.RemovalStarted && !results.RepairMode;
  return uninstallRan && !results.CancelRequested && !results.TempCopyMade;
}

bool RestartDue(const RunState& state) { return state.results.RestartRequested && !state.switches.noRestart; }

}  // namespace dellwyn
