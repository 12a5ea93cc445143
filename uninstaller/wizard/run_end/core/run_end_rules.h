// What the end of a run leaves behind, decided from the run's state alone.
#pragma once

#include "wizard/startup/core/run_state.h"

namespace dellwyn {

// True when the run repairs instead of removing: the repair was chosen in the wizard, or a
// launcher run found a log that allows one, or the repair driver ran.
bool RepairChosen(const RunState& state, bool repairPossible);

// The status report tells a management system that the product was uninstalled (or that the
// uninstall was cancelled): of the runs that read a log, only one that set out to uninstall
// writes it. A repair leaves the product installed, so it writes none.
bool StatusReportDue(const RunState& state, bool repairPossible);

// The settings file of a run in place goes with the installation: only once an uninstall ran
// to its end. A repair, a run that read no log and a cancelled run leave the uninstaller in
// place, and with it the texts and fonts its next run reads.
bool SettingsFileToBeDeleted(const RunState& state);

// Windows restarts (after the user agreed, unless the run is silent) when the run did work
// that needs it, unless told never to (/N): what was scheduled then waits for whatever start
// comes next. A run cancelled during the removal is no exception: what it did before the cancel
// may need that start as much.
bool RestartDue(const RunState& state);

}  // namespace dellwyn
