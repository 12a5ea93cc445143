// What the end of a run leaves behind, by the kind of run.
#include "wizard/run_end/core/run_end_rules.h"

#include <gtest/gtest.h>

namespace dellwyn {
namespace {

// The run-time state at the end of a run of one kind.
struct RunKind {
  // Shown in failure messages to say which case failed.
  const char* name;
  // Every field has a default, so a case can stop listing fields early. For example, {"repair",
  // kRepair, true, true} sets removalStarted and repairDriverRan and leaves cancelled,
  // launcherIcon and repairPossible at their defaults.
  UninstallMethod method = UninstallMethod::kNone;
  bool removalStarted = false;
  bool repairDriverRan = false;
  bool cancelled = false;
  int launcherIcon = 0;
  // Not part of RunState: it is passed to the rule alongside the state.
  bool repairPossible = false;
};

// Builds a default RunState and copies the kind's fields into it. repairPossible is left out, and
// TempCopyMade stays at its default unless a test sets it.
RunState StateOf(const RunKind& kind) {
  RunState state;
  state.choices.method = kind.method;
  state.results.RemovalStarted = kind.removalStarted;
  state.results.RepairMode = kind.repairDriverRan;
  state.results.CancelRequested = kind.cancelled;
  state.switches.launchIconNumber = kind.launcherIcon;
  return state;
}

// The report follows the chosen method alone. Automatic and custom runs report, cancelled or not,
// and whether or not removal started. Repair runs and launcher runs (method kNone with an icon
// number) do not, even when they repaired.
TEST(StatusReportTest, OnlyARunThatSetOutToUninstallReportsToTheManagementSystem) {
  const struct {
    RunKind kind;
    bool reported;
  } cases[] = {
      {{"automatic uninstall", UninstallMethod::kAutomatic, true}, true},
      {{"custom uninstall", UninstallMethod::kCustom, true}, true},
      // A cancelled uninstall reports its cancel.
      {{"uninstall cancelled on the way", UninstallMethod::kAutomatic, true, false, true}, true},
      {{"uninstall cancelled in the wizard", UninstallMethod::kAutomatic, false, false, true}, true},
      {{"repair", UninstallMethod::kRepair, true, true}, false},
      {{"repair cancelled during the checks", UninstallMethod::kRepair, true, true, true}, false},
      {{"repair cancelled in the wizard", UninstallMethod::kRepair, false, false, true}, false},
      {{"launcher run that repairs", UninstallMethod::kNone, true, true, false, 2, true}, false},
      {{"launcher run cancelled before its repair", UninstallMethod::kNone, false, false, true, 2, true}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusReportDue(StateOf(c.kind), c.kind.repairPossible), c.reported) << c.kind.name;
  }
}

// Deleted only when an automatic or custom uninstall started, was not cancelled, and made no
// temporary copy. Repair, launcher and no-method runs keep the file.
TEST(SettingsFileTest, ARunInPlaceDeletesItOnlyAfterAnUninstallRanToItsEnd) {
  const struct {
    RunKind kind;
    bool tempCopyMade;
    bool deleted;
  } cases[] = {
      {{"automatic uninstall", UninstallMethod::kAutomatic, true}, false, true},
      {{"custom uninstall", UninstallMethod::kCustom, true}, false, true},
      {{"uninstall cancelled on the way", UninstallMethod::kAutomatic, true, false, true}, false, false},
      {{"cancelled in the wizard", UninstallMethod::kAutomatic, false, false, true}, false, false},
      {{"repair", UninstallMethod::kRepair, true, true}, false, false},
      {{"launcher run that repairs", UninstallMethod::kNone, true, true, false, 2, true}, false, false},
      {{"no log read", UninstallMethod::kNone}, false, false},
      // With a temporary copy the uninstaller's folder is the copy's to clean up.
      {{"uninstall with a temporary copy", UninstallMethod::kAutomatic, true}, true, false},
  };
  for (const auto& c : cases) {
    RunState state = StateOf(c.kind);
    // Set after StateOf because RunKind has no field for it. The last case differs from the first
    // only here.
    state.results.TempCopyMade = c.tempCopyMade;
    EXPECT_EQ(SettingsFileToBeDeleted(state), c.deleted) << c.kind.name;
  }
}

// Repair is chosen either by method kRepair, or by method kNone with a launcher icon number and a
// log that allows repair. The last case shows that repairPossible with a non-zero icon is not
// enough once the wizard chose another method.
TEST(RepairChosenTest, TheWizardsChoiceOrALauncherRunOverALogThatAllowsARepair) {
  const struct {
    RunKind kind;
    bool repair;
  } cases[] = {
      {{"automatic", UninstallMethod::kAutomatic}, false},
      {{"custom", UninstallMethod::kCustom}, false},
      {{"repair", UninstallMethod::kRepair}, true},
      {{"launcher run, repair allowed", UninstallMethod::kNone, false, false, false, 1, true}, true},
      {{"launcher run, no repair allowed", UninstallMethod::kNone, false, false, false, 1, false}, false},
      {{"not a launcher run, repair allowed", UninstallMethod::kAutomatic, false, false, false, 0, true}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(RepairChosen(StateOf(c.kind), c.kind.repairPossible), c.repair) << c.kind.name;
}

// A restart is due exactly when one was requested and /N is off. A cancel does not withdraw a
// restart that was already requested.
TEST(RestartDueTest, WorkThatNeedsARestartRestartsWindowsUnlessToldNever) {
  const struct {
    const char* name;
    bool restartRequested;
    bool cancelled;
    bool noRestart;
    bool due;
  } cases[] = {
      {"nothing needs it", false, false, false, false},
      {"a file replaced at the next start", true, false, false, true},
      // What the run scheduled before the cancel still needs the start.
      {"cancelled after scheduling a replacement", true, true, false, true},
      {"cancelled with nothing scheduled", false, true, false, false},
      {"told never to restart (/N)", true, false, true, false},
      {"cancelled and told never to restart", true, true, true, false},
  };
  for (const auto& c : cases) {
    RunState state;
    state.results.RestartRequested = c.restartRequested;
    state.results.CancelRequested = c.cancelled;
    state.switches.noRestart = c.noRestart;
    EXPECT_EQ(RestartDue(state), c.due) << c.name;
  }
}

}  // namespace
}  // namespace dellwyn
