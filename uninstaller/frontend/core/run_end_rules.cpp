/*
 * Decides from the run's state whether the run repairs, and the status report is due exactly when
 * it does not.
 */
#include "run_end_rules.h"

namespace dellwyn {

bool RepairChosen(const RunState& state, bool repairPossible) {
  // A launcher run with an icon number counts as a repair only when a repair is possible.
  return state.RepairMode || state.RemovalMethod == kMethodRepair || (state.LaunchIconNumber != 0 && repairPossible);
}

bool StatusReportDue(const RunState& state, bool repairPossible) {
  return !RepairChosen(state, repairPossible);
}

}  // namespace dellwyn
