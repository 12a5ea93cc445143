// What the end of a run leaves behind, decided from the run's state alone.
#pragma once

#include "run_state.h"

namespace dellwyn {

// True when the run repairs instead of removing: the repair was chosen in the wizard, or a
// launcher run found a log that allows one, or the repair driver ran.
bool RepairChosen(const RunState& state, bool repairPossible);

// The status report tells a management system that the product was uninstalled (or that the
// uninstall was cancelled): of the runs that read a log, only one that set out to uninstall
// writes it. A repair leaves the product installed, so it writes none.
bool StatusReportDue(const RunState& state, bool repairPossible);

}  // namespace dellwyn
