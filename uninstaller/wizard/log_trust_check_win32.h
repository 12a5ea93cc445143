// Before an elevated run reads its log: the judgement of the log, the question to the user in a
// run with windows, and the record of both in the action log.
#pragma once

#include <string>

#include "dellwyn_run_win32.h"

namespace dellwyn {

// True when `run` may read the log at `logPath` and do what it asks. False when an elevated
// run refuses a log that others than administrators can change: a silent run without /T, or a
// user who answered No. Nothing in the log has been opened when this is asked.
bool GoOnWithLog(DellwynRun& run, const std::string& logPath);

}  // namespace dellwyn
