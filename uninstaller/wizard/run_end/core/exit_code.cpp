/*
 * Turns a run's outcome into its exit code: the flags are tested in a fixed order and the first
 * set one wins, so failed plus cancelled gives 1603.
 */
#include "wizard/run_end/core/exit_code.h"

namespace dellwyn {

int ExitCodeOf(const RunOutcome& outcome) {
  if (outcome.actionLogFailed) return kExitActionLogNotOpened;
  if (outcome.anotherRunActive) return kExitAnotherRunActive;
  if (outcome.logNotTrusted) return kExitLogNotTrusted;
  if (outcome.failed) return kExitFailed;
  if (outcome.cancelled) return kExitCancelled;
  if (outcome.restartStarted) return kExitDoneRestarting;
  if (outcome.restartPending) return kExitDoneRestartPending;
  return kExitDone;
}

}  // namespace dellwyn
