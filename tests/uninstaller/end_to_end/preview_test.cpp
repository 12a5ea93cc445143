// The administrator's preview, logdump --plan, on the machine itself: it changes nothing (the
// scratch area, its keys, the shared counts, the delayed moves and the services are the same
// byte for byte and key for key afterwards), and what it lists is what the uninstall then does,
// action for action, as the uninstall's own action log tells it.
#include <sstream>

#include "end_to_end_fixture.h"
#include "machine_snapshot_win32.h"

namespace dellwyn::testing {
namespace {

using Lines = std::vector<std::string>;

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The action lines ("PHASE | ACTION | OBJECT | OUTCOME"), without the lines about the run and
// without the reason of a failure (the preview words it, the system has its own words).
Lines ActionLines(const Lines& lines, std::size_t timeStampWidth) {
  Lines actions;
  for (const std::string& line : lines) {
    std::string text = line.size() > timeStampWidth ? line.substr(timeStampWidth) : "";
    if (text.find(" | ") == std::string::npos) continue;
    const std::size_t failed = text.rfind(" | failed: ");
    if (failed != std::string::npos) text.resize(failed + 9);
    actions.push_back(text);
  }
  return actions;
}

class Preview : public EndToEndTest {
 protected:
  // Demo Writer, installed and upgraded: files (one replacing an older one), directories,
  // values created and changed, a key tree, INI entries, a shared file and the launcher key;
  // with `damaged`, also a file older and smaller than its logged stamp says.
  void LayOutDemo(const std::string& damaged = "") {
    Section& first = install.NewSection("Demo Writer Installation");
    if (!damaged.empty()) {
      first.Line("File Copy: " + damaged + " | 12-31-2090 | 10:00:00 | 1 | 99999 | 1234abcd");
      install.UnloggedFile(damaged);
    }
    first
        .MadeDir(app)
        .File(app + "\\DW.EXE")
        .File(app + "\\DW.HLP")
        .File(app + "\\COMMON.DLL")
        .FileWithBackup(app + "\\SETTINGS.DAT", app + "\\SETTINGS.BAK")
        .CreatedValue(kMachineRoot, created, "Path", Sz(app))
        .ChangedValue(kMachineRoot, changed, "Level", Dword(1), Dword(5))
        .ChangedValue(kMachineRoot, changed, "Name", Sz("Old Name"), Sz("Demo Writer"))
        .Tree(kMachineRoot, tree)
        .IniFile(createdIni)
        .IniEntry(sharedIni, "Options", "Theme", "Dark")
        .IniEntry(sharedIni, "Options", "Size", "12", "10");
    install.NewSection("Demo Writer Installation")
        .MadeDir(app + "\\Samples")
        .File(app + "\\Samples\\Sample One.txt")
        .File(app + "\\DW.EXE")
        .ChangedValue(kMachineRoot, changed, "Level", Dword(5), Dword(7))
        .CreatedValue(kMachineRoot, created + "\\Deep", "", Sz("default"));
    install.NothingElseIn(TheDirectory(app + "\\Samples"));
    install.SharedCount(app + "\\COMMON.DLL", Sz("3"));
    install.LauncherKey();
    install.LayOut();
  }

  MachineSnapshot Snapshot() const {
    return TakeSnapshot(area.directory(), {area.key(), install.LauncherKeyPath()}, {area.key()});
  }

  // The plan's output, and its exit code.
  std::string Plan(const std::string& options, int& exitCode) {
    return RunCapturingOutput(LogDumpProgram(), "--plan " + options + Quoted(log), exitCode);
  }

  const std::string created = area.Key("Created");
  const std::string changed = area.Key("Changed");
  const std::string tree = area.Key("Recent Documents");
  const std::string createdIni = area / "Settings\\DEMO.INI";
  const std::string sharedIni = area / "Settings\\SHARED.INI";
  const std::string actionLog = area / "actions.txt";
};

TEST_F(Preview, ChangesNothingAndListsWhatTheUninstallThenDoes) {
  LayOutDemo();
  const MachineSnapshot before = Snapshot();

  int exitCode = -1;
  const std::string plan = Plan("", exitCode);
  EXPECT_EQ(0, exitCode) << plan;
  EXPECT_EQ(Lines{}, SnapshotDifferences(before, Snapshot())) << "the preview changed the machine";

  const WatchedRun run = RunWatchingWindows("/Z /S /L" + Quoted(actionLog) + " " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;
  const Lines planned = ActionLines(SplitLines(plan), 0);
  const Lines done = ActionLines(SplitLines(ReadTextFile(actionLog)), 21);
  ASSERT_FALSE(planned.empty()) << plan;
  EXPECT_EQ(planned, done);
  // The plan is about this installation: its files and values are there.
  const std::string planText = plan;
  EXPECT_NE(planText.find("remove files | delete file | " + app + "\\DW.EXE | done"), std::string::npos) << plan;
  EXPECT_NE(planText.find("restore changed values | write value | HKEY_LOCAL_MACHINE\\" + changed + "\\Level | done"),
            std::string::npos)
      << plan;
}

TEST_F(Preview, OfARollbackAndOfARepairChangesNothing) {
  // One file damaged since the installation, so that the repair has something to list.
  const std::string damaged = app + "\\README.TXT";
  LayOutDemo(damaged);
  const MachineSnapshot before = Snapshot();

  int rollbackExit = -1;
  const std::string rollback = Plan("--rollback ", rollbackExit);
  int repairExit = -1;
  const std::string repair = Plan("--repair ", repairExit);

  EXPECT_EQ(Lines{}, SnapshotDifferences(before, Snapshot())) << "a preview changed the machine";
  EXPECT_EQ(0, rollbackExit) << rollback;
  EXPECT_EQ(0, repairExit) << repair;
  // The rollback undoes the second section only: its sample goes, the first section's help stays.
  EXPECT_NE(rollback.find("delete file | " + app + "\\Samples\\Sample One.txt | done"), std::string::npos) << rollback;
  EXPECT_EQ(rollback.find(app + "\\DW.HLP |"), std::string::npos) << rollback;
  EXPECT_NE(repair.find("check files | reinstall damaged file | " + damaged + " | done"), std::string::npos) << repair;
  EXPECT_EQ(repair.find("reinstall damaged file | " + app + "\\DW.EXE"), std::string::npos) << repair;
}

}  // namespace
}  // namespace dellwyn::testing
