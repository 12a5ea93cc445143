// The real uninstall over the preview's machines: the fake machines stay exactly as they
// were, and the uninstall takes the same decisions, change by change, as a real uninstall of
// the same installation on a copy of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "journaled_run.h"
#include "engine/run/core/run_progress.h"
#include "preview_world.h"
#include "test_run_settings.h"
#include "engine/run/core/uninstall_driver.h"
#include "../engine/run/uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

RegistryValue Text(const std::string& text) { return {kValueString, text + '\0'}; }

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

constexpr char kLogPath[] = "C:\\APP\\INSTALL.LOG";
const std::string kFirstSection = "*** Installation Started 01/02/2026 10:00 ***\r\nTitle: Demo\r\n";
const std::string kSecondHeader = "*** Installation Started 03/04/2026 11:00 ***";

// Files the tests compare between the real run and the preview.
const char* const kFiles[] = {
    kLogPath, "C:\\APP\\DEMO.EXE", "C:\\APP\\BUSY.DLL", "C:\\APP\\LOCKED.DLL", "C:\\APP\\CORE.DLL",
    "C:\\APP\\BACKUP\\CORE.DLL", "C:\\APP\\HELPER.DLL", "C:\\APP\\BACKUP\\HELPER.DLL", "C:\\APP\\DEMO.INI",
    "C:\\APP\\DATA\\SAVED.DAT", "C:\\APP\\DATA\\DEEP\\MORE.DAT", "C:\\APP\\KEEP\\CANARY.TXT", "C:\\APP\\CANARY.TXT",
    "C:\\APP\\CLEANUP.EXE", "C:\\WINDOWS\\SYSTEM32\\DEMO.DLL", "C:\\WINDOWS\\WININIT.INI"};
const char* const kDirectories[] = {"C:\\APP", "C:\\APP\\DATA", "C:\\APP\\DATA\\DEEP", "C:\\APP\\KEEP",
                                    "C:\\APP\\EMPTY", "C:\\APP\\BACKUP"};

// Two installations laid out in the fake machines, with things the uninstall must leave
// (canaries) beside everything it removes: a file in use, a read-only file, a replaced file
// in use whose backup can only go in at the next start, a tree with a canary beside it.
void LayOut(FakeMachines& m, InstallLog& log) {
  log.title = "Demo";
  log.installCount = 2;
  log.latestInstallOffset = kFirstSection.size();
  log.latestInstallHeader = kSecondHeader;
  m.files.AddFile(kLogPath, kFirstSection + kSecondHeader + "\r\nFile Copy: C:\\APP\\HELPER.DLL\r\n");
  for (const char* dir : {"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM32", "C:\\APP", "C:\\APP\\DATA", "C:\\APP\\DATA\\DEEP",
                          "C:\\APP\\KEEP", "C:\\APP\\EMPTY", "C:\\APP\\BACKUP"}) {
    m.files.AddDirectory(dir);
  }
  log.files = {NewFile("C:\\APP\\DEMO.EXE", 1), NewFile("C:\\APP\\BUSY.DLL", 1), NewFile("C:\\APP\\LOCKED.DLL", 2),
               ReplacedFile("C:\\APP\\CORE.DLL", "C:\\APP\\BACKUP\\CORE.DLL", 2),
               ReplacedFile("C:\\APP\\HELPER.DLL", "C:\\APP\\BACKUP\\HELPER.DLL", 2)};
  for (const char* path : {"C:\\APP\\DEMO.EXE", "C:\\APP\\LOCKED.DLL", "C:\\APP\\CORE.DLL", "C:\\APP\\BACKUP\\CORE.DLL",
                           "C:\\APP\\BACKUP\\HELPER.DLL", "C:\\APP\\DEMO.INI", "C:\\APP\\DATA\\SAVED.DAT",
                           "C:\\APP\\DATA\\DEEP\\MORE.DAT", "C:\\APP\\KEEP\\CANARY.TXT", "C:\\APP\\CANARY.TXT",
                           "C:\\APP\\CLEANUP.EXE", "C:\\WINDOWS\\SYSTEM32\\DEMO.DLL"}) {
    m.files.AddFile(path, std::string("content of ") + path);
  }
  m.files.AddFile("C:\\APP\\BUSY.DLL", "busy", true);
  m.files.AddFile("C:\\APP\\HELPER.DLL", "helper 2", true);
  m.files.MakeReadOnly("C:\\APP\\LOCKED.DLL");
  // The tree's files are not named: those of one folder of it the Recycle Bin does not take.
  m.files.unrecyclable = {"C:\\APP\\DATA\\DEEP"};
  log.systemFiles = {NewFile("C:\\WINDOWS\\SYSTEM32\\DEMO.DLL", 2)};
  log.systemFiles[0].selected = true;
  log.dirs = {MadeDirectory("C:\\APP\\DATA\\", 1, 1), MadeDirectory("C:\\APP\\KEEP\\", 1),
              MadeDirectory("C:\\APP\\EMPTY\\", 2)};
  log.iniFiles = {IniFile("C:\\APP\\DEMO.INI", 1)};
  log.iniEntries = {IniEntry("C:\\WINDOWS\\WIN.INI", "Demo", "", "", 1),
                    IniEntry("C:\\WINDOWS\\WIN.INI", "Font", "Arial", "Courier", 2)};
  m.ini.existing = {"C:\\WINDOWS\\WIN.INI"};
  log.executes = {Program("C:\\APP\\CLEANUP.EXE /quiet", 1)};
  log.services = {Service("DemoService", 2)};
  m.services.installed = {{"DemoService", "C:\\APP\\DEMO.EXE"}};
  log.icons = {Icon("Demo", "App", 1)};
  m.dde.replies["GROUPS"] = "Demo\r\n";
  m.dde.replies["Demo"] = "\"Demo\",C:\\WINDOWS\\DEMO.GRP,2,0\r\n\"App\",\"C:\\APP\\App.EXE\",,C:\\APP\\App.EXE,0,0,0\r\n";
  log.regOldValues = {ChangedValue("Software\\Other", "Setting", "before", "between", 2)};
  log.regValues = {CreatedValue("Software\\Demo", "Version", 1), CreatedValue("Software\\Demo\\Sub", "", 2)};
  log.regTrees = {CreatedTree("Software\\Demo Tree", 1)};
  m.registry.AddValue(kCurrentUser, "Software\\Other", "Setting", Text("changed"));
  m.registry.AddValue(kCurrentUser, "Software\\Other", "Canary", Text("stays"));
  m.registry.AddValue(kCurrentUser, "Software\\Demo", "Version", Text("2.0"));
  m.registry.AddValue(kCurrentUser, "Software\\Demo\\Sub", "", Text("x"));
  m.registry.AddValue(kCurrentUser, "Software\\Demo Tree\\Deep\\Deeper", "v", Text("x"));
  m.registry.AddValue(kCurrentUser, "Software\\Demo Tree Canary", "v", Text("x"));
}

// A silent run on the NT family with the new shell.
RunSettings SilentRun(UninstallMethod method, bool rollback) { return UncancelledRun(RunChoices{method, rollback, true}); }

struct Result {
  bool restartRequested;
  long progressDone;
  bool operator==(const Result& other) const {
    return restartRequested == other.restartRequested && progressDone == other.progressDone;
  }
};

class PreviewUninstallTest : public ::testing::TestWithParam<bool> {};

TEST_P(PreviewUninstallTest, ThePreviewChangesNothingAndDecidesAsTheRealUninstall) {
  const bool rollback = GetParam();

  InstallLog realLog;
  FakeMachines real;
  LayOut(real, realLog);
  UninstallMachines realMachines = real.Machines();
  JournaledRun realJournal(realMachines);
  const WorkOutcome realRun =
      RunUninstall(realLog, kLogPath, realJournal.Machines(), SilentRun(UninstallMethod::kAutomatic, rollback));
  const Result realOutcome{realRun.restartRequested, real.host.progress.done};

  InstallLog log;
  PreviewWorld world;
  LayOut(world, log);
  const FakeMachines untouched = world;
  PreviewMachines& p = world.preview;
  UninstallMachines machines = p.Machines();
  JournaledRun preview(machines);
  const WorkOutcome previewRun =
      RunUninstall(log, kLogPath, preview.Machines(), SilentRun(UninstallMethod::kAutomatic, rollback));
  const Result previewOutcome{previewRun.restartRequested, p.host.Progress().done};

  // Nothing reached the fake machines.
  world.ExpectNothingChanged();
  for (const char* path : kFiles) {
    EXPECT_EQ(world.files.HasFile(path), untouched.files.HasFile(path)) << path;
    EXPECT_EQ(world.files.Content(path), untouched.files.Content(path)) << path;
  }
  EXPECT_EQ(world.registry.Keys(kCurrentUser), untouched.registry.Keys(kCurrentUser));
  EXPECT_EQ(world.registry.Value(kCurrentUser, "Software\\Other", "Setting"), Text("changed"));

  // The same decisions, change by change.
  ASSERT_FALSE(realJournal.Lines().empty());
  EXPECT_EQ(preview.Lines(), realJournal.Lines());
  EXPECT_EQ(previewOutcome, realOutcome);
  EXPECT_EQ(world.dde.calls.size(), real.dde.calls.size() - real.dde.commands.size());

  // And the preview's view of the result is the real uninstall's result.
  for (const char* path : kFiles) {
    EXPECT_EQ(p.files.FileExists(path), real.files.HasFile(path)) << path;
    if (real.files.HasFile(path)) {
      EXPECT_EQ(p.files.ReadFile(path), real.files.ReadFile(path)) << path;
    }
  }
  for (const char* dir : kDirectories) EXPECT_EQ(p.files.FileExists(dir), real.files.HasDirectory(dir)) << dir;
  for (const std::string& key : untouched.registry.Keys(kCurrentUser)) {
    EXPECT_EQ(p.registry.KeyExists(kCurrentUser, key), real.registry.HasKey(kCurrentUser, key)) << key;
    for (const std::string& name : untouched.registry.ValueNames(kCurrentUser, key)) {
      EXPECT_EQ(p.registry.ReadValue(kCurrentUser, key, name), real.registry.Value(kCurrentUser, key, name))
          << key << " " << name;
    }
  }
  // The canaries stay in both.
  EXPECT_TRUE(real.files.HasFile("C:\\APP\\KEEP\\CANARY.TXT"));
  EXPECT_TRUE(p.files.FileExists("C:\\APP\\KEEP\\CANARY.TXT"));
  EXPECT_EQ(p.registry.ReadValue(kCurrentUser, "Software\\Other", "Canary"), Text("stays"));
}

// After a run that stopped part way, the preview shows what the same command would still do: it
// takes the stopped run up, and what that run recorded as done is not in the plan.
TEST(PreviewTakingUpTest, ThePlanAfterAStoppedRunHoldsOnlyWhatIsLeft) {
  InstallLog log;
  PreviewWorld world;
  LayOut(world, log);
  const RunSettings settings = SilentRun(UninstallMethod::kAutomatic, false);
  // The stopped run's record: it ran the clean-up program to its end.
  const FileDigest digest = DigestOf(world.files.Content(kLogPath));
  RunProgress stopped(world.files, ProgressRecordPath(kLogPath));
  std::string why;
  ASSERT_EQ(stopped.Open(IdentityOf(digest, settings.choices), digest, why), EarlierRun::kNone);
  ASSERT_TRUE(stopped.RecordProgramRan("C:\\APP\\CLEANUP.EXE /quiet"));
  world.files.changes.clear();

  UninstallMachines machines = world.preview.Machines();
  JournaledRun preview(machines);
  RunUninstall(log, kLogPath, preview.Machines(), settings);

  const std::vector<std::string>& lines = preview.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("take up an interrupted run | take up | C:\\APP\\INSTALL.LOG.progress | done", 0), 0u);
  for (const std::string& line : lines) EXPECT_EQ(line.find("| run program | \""), std::string::npos) << line;
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "run programs | run program | C:\\APP\\CLEANUP.EXE /quiet | not there: the interrupted run "
                      "ran it already"),
            lines.end());
  EXPECT_TRUE(HasLine(lines, "remove files | delete file | C:\\APP\\DEMO.EXE | done"));
  world.ExpectNothingChanged();
}

INSTANTIATE_TEST_SUITE_P(AutomaticAndRollback, PreviewUninstallTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Rollback" : "Automatic";
                         });

}  // namespace
}  // namespace dellwyn::testing
