// What follows the wizard: the removal or the repair the user chose,
// carried out on the running system.
#pragma once

#include <string>

#include "wizard/startup/dellwyn_run_win32.h"
#include "wizard/windows/wizard_win32.h"

namespace dellwyn {

// Runs the chosen method over the run's log, with `wizard` as the progress page, inside a
// system restore point when the log asks for one, and tells every window that the system's
// settings may have changed. A cancelled wizard changes nothing.
void CarryOutChoice(DellwynRun& run, WizardWindow& wizard);

}  // namespace dellwyn
