// The exit code a script sees for each way a run can end.
#include "wizard/run_end/core/exit_code.h"

#include <gtest/gtest.h>

namespace dellwyn {
namespace {

// One row: the name printed when it fails, the outcome given to ExitCodeOf and the code it must
// return; outcome fields left out of a row take their defaults.
struct ExitCase {
  const char* name;
  RunOutcome outcome;
  int expected;
};

// Fields: actionLogFailed, failed, cancelled, restartPending, restartStarted, logNotTrusted,
// anotherRunActive.
const ExitCase kCases[] = {
    {"done", {false, false, false, false, false}, 0},
    {"done, restart pending", {false, false, false, true, false}, 3010},
    {"done, restart started", {false, false, false, true, true}, 1641},
    {"cancelled", {false, false, true, false, false}, 1602},
    {"cancelled with work scheduled for a restart", {false, false, true, true, false}, 1602},
    {"failed", {false, true, false, false, false}, 1603},
    {"failed and cancelled", {false, true, true, true, false}, 1603},
    {"action log not opened", {true, false, false, false, false}, 1622},
    {"action log not opened outranks everything", {true, true, true, true, true, true}, 1622},
    {"log not trusted", {false, false, false, false, false, true}, 1625},
    {"log not trusted outranks what the run then did", {false, true, true, true, false, true}, 1625},
    {"another run of the installation going on", {false, false, false, false, false, false, true}, 1618},
    {"another run outranks a failure noted on the way", {false, true, false, false, false, false, true}, 1618},
    {"another run outranks a log not trusted", {false, false, false, false, false, true, true}, 1618},
    {"action log not opened outranks another run", {true, false, false, false, false, false, true}, 1622},
};

// From the rows, the precedence runs 1622 (action log) over 1618 (another run), then 1625 (log not
// trusted), 1603 (failed), 1602 (cancelled), 1641 (restart started, even when a restart is also
// pending), 3010, 0.
TEST(ExitCode, EachOutcomeHasTheCodeDeploymentToolsKnow) {
  // One test loops over all rows, so each failure carries the row's name.
  for (const ExitCase& c : kCases) EXPECT_EQ(c.expected, ExitCodeOf(c.outcome)) << c.name;
}

}  // namespace
}  // namespace dellwyn
