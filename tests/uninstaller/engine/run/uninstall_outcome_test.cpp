// What a run's outcome says of the removal, as the exit code passes it on to a script: a
// change the system refused outright fails the run; a deletion retried without attributes,
// a file left in use because the installation asked so, or a directory another program still
// fills do not; a file scheduled for the next start of Windows leaves work for that start.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/run/core/action_journal.h"
#include "engine/run/core/journaling_machines.h"
#include "uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

constexpr char kFile[] = "C:\\APP\\TOOL.DLL";

struct OutcomeCase {
  const char* what;
  std::function<void(FakeMachines&, InstallLog&)> arrange;
  bool failed;
  bool workAwaitsRestart;
  bool fileStays;
};

class UninstallOutcomeTest : public UninstallTest, public ::testing::WithParamInterface<OutcomeCase> {
 protected:
  // The automatic uninstall as the program runs it: through the journaling machines, with no
  // action log to write to.
  void UninstallAsTheProgramDoes() {
    choices.method = UninstallMethod::kAutomatic;
    UninstallMachines inner = Machines();
    NoJournal nowhere;
    JournalingMachines journaling(inner, nullptr, nowhere, [] { return std::string("the fake's reason"); });
    outcome = journaling.WithFailures(RunUninstall(log, kLogPath, journaling.Machines(), Settings()));
  }
};

TEST_P(UninstallOutcomeTest, TellsWhetherTheRemovalFailedOrWaitsForARestart) {
  const OutcomeCase& c = GetParam();
  log.files = {NewFile(kFile, 1)};
  log.dirs = {MadeDirectory("C:\\APP", 1)};
  files.AddDirectory("C:\\APP");
  files.AddFile(kFile);
  c.arrange(*this, log);

  UninstallAsTheProgramDoes();

  EXPECT_EQ(outcome.failed, c.failed);
  EXPECT_EQ(outcome.workAwaitsRestart, c.workAwaitsRestart);
  EXPECT_EQ(files.HasFile(kFile), c.fileStays);
}

const OutcomeCase kOutcomeCases[] = {
    {"deleted at the first try", [](FakeMachines&, InstallLog&) {}, false, false, false},
    {"read-only, deleted once its attributes are normal",
     [](FakeMachines& m, InstallLog&) { m.files.MakeReadOnly(kFile); }, false, false, false},
    {"refused by the system", [](FakeMachines& m, InstallLog&) { m.files.DenyDeletion(kFile); }, true, false, true},
    {"in use, scheduled for the next start",
     [](FakeMachines& m, InstallLog& log) {
       log.deleteInUse = true;
       m.files.AddFile(kFile, "x", true);
     },
     false, true, true},
    {"in use, kept as the installation asked",
     [](FakeMachines& m, InstallLog& log) {
       log.deleteInUse = false;
       m.files.AddFile(kFile, "x", true);
     },
     false, false, true},
    {"in use, and the system refuses to schedule it",
     [](FakeMachines& m, InstallLog& log) {
       log.deleteInUse = true;
       m.files.AddFile(kFile, "x", true);
       m.files.unschedulable.insert(kFile);
     },
     true, false, true},
    {"already gone", [](FakeMachines& m, InstallLog&) { m.files.EraseFile(kFile); }, false, false, false},
    {"its directory still holds a file of the user's",
     [](FakeMachines& m, InstallLog&) { m.files.AddFile("C:\\APP\\MY NOTES.TXT"); }, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Files, UninstallOutcomeTest, ::testing::ValuesIn(kOutcomeCases),
                         [](const ::testing::TestParamInfo<OutcomeCase>& info) {
                           std::string name;
                           for (const char* at = info.param.what; *at; ++at) {
                             if (std::isalnum(static_cast<unsigned char>(*at))) name += *at;
                           }
                           return name;
                         });

// A rollback that cannot put the old file back (its backup is gone) failed, and says so.
TEST_F(UninstallTest, ARollbackWhoseBackupIsGoneFails) {
  log.files = {ReplacedFile(kFile, "C:\\APP\\TOOL.BAK", 1)};
  files.AddDirectory("C:\\APP");
  files.AddFile(kFile, "new");
  Uninstall(UninstallMethod::kAutomatic, true);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(files.Content(kFile), "new");
}

}  // namespace
}  // namespace dellwyn::testing
