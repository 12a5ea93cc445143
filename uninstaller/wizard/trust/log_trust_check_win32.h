// Before an elevated run reads its log, and again before it changes anything: the judgement of
// the log and of what the chosen method would run, load or copy from, the question to the user in
// a run with windows, and the record of both in the action log.
#pragma once

#include <string>

#include "wizard/startup/dellwyn_run_win32.h"

namespace dellwyn {

// True when `run` may read the log at `logPath` and do what it asks. False when an elevated
// run refuses a log that others than administrators can change: a silent run without /T, or a
// user who answered No. Nothing in the log has been opened when this is asked.
bool GoOnWithLog(DellwynRun& run, const std::string& logPath);

// True when `run` may go on with the method chosen (a repair when `repair`): every program it
// would run, library it would load and backup it would copy from is one only administrators can
// change, or /T or the user says to go on anyway. Asked once the choices are made, before the
// first change.
bool GoOnWithPlan(DellwynRun& run, bool repair);

}  // namespace dellwyn
