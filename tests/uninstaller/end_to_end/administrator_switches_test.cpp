// The administrator's switches on a real run: the action log (/L) with its record of every
// change and outcome, a run without it that writes no record, and /N, after which a silent
// run that needs a restart leaves it pending instead of restarting Windows. A wrong turn could
// restart "Windows": this runs in a Wine prefix of its own.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "end_to_end_fixture.h"
#include "restart_traces_win32.h"

namespace dellwyn::testing {
namespace {


// Every file below `directory`, by path.
std::set<std::string> FilesBelow(const std::string& directory) {
  std::set<std::string> found;
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = directory + "\\" + name;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      const std::set<std::string> below = FilesBelow(path);
      found.insert(below.begin(), below.end());
    } else {
      found.insert(path);
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return found;
}

class AdministratorSwitches : public EndToEndTest {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, std::getenv("OWN_PREFIX")) << "run this test through tests/support/with-own-prefix";
  }

  // One installation with a file that will be in use, a shared file others still count, a
  // changed value, and a file tree record for files of one kind in the program files folder
  // (which no removal may take; were it taken, only such files would go).
  void LayOutDemo() {
    install.NewSection("Demo Writer Installation")
        .Line("Delete in-use files: On")
        .MadeDir(app)
        .File(app + "\\DW.EXE")
        .File(app + "\\BUSY.DLL")
        .File(app + "\\COMMON.DLL")
        .ChangedValue(kMachineRoot, changed, "Level", Dword(1), Dword(5))
        .Line("File Tree: " + ProtectedTree());
    install.SharedCount(app + "\\COMMON.DLL", Sz("3"));
    install.LayOut();
  }

  static std::string ProtectedTree() {
    const std::optional<State> folder =
        ReadState(TheValue(kMachineRoot, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"));
    std::string path = folder ? folder->bytes : "C:\\Program Files";
    path.resize(std::strlen(path.c_str()));  // without the terminating zero
    return path + "\\*.DWX";
  }

  const std::string changed = area.Key("Changed");
  const std::string actionLog = area / "uninstall actions.txt";
};

TEST_F(AdministratorSwitches, ActionLogRecordsEachChangeWithItsOutcome) {
  LayOutDemo();
  const HeldOpen busy(app + "\\BUSY.DLL");
  ASSERT_TRUE(busy.held());

  const WatchedRun run = RunWatchingWindows("/Z /S /N /L" + Quoted(actionLog) + " " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;
  // BUSY.DLL goes at the next start of Windows: the run asks for no restart, but a script
  // learns that the removal is complete only after one.
  EXPECT_EQ(3010, run.exitCode);

  const std::vector<std::string> lines = ActionLogLines(actionLog);
  const std::vector<std::string> expected = {
      "release shared files | keep shared file | " + app + "\\COMMON.DLL | kept because shared",
      "remove files | delete file | " + app + "\\DW.EXE | done",
      "remove files | delete at restart | " + app + "\\BUSY.DLL | scheduled for restart",
      "remove directories | remove directory tree | " + ProtectedTree() + " | refused as protected",
      "restore changed values | write value | HKEY_LOCAL_MACHINE\\" + changed + "\\Level | done",
      "restart: not asked for; what was scheduled for the next start of Windows waits for it",
      "exit code: 3010",
      "end",
  };
  for (const std::string& line : expected) {
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), line) != lines.end()) << "missing: " << line;
  }
  // The failed attempt before the scheduling carries the system's reason.
  EXPECT_TRUE(HasLineStartingWith(lines, "remove files | delete file | " + app + "\\BUSY.DLL | failed: "));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("start: command line: /Z /S /N /L", 0), 0u) << lines[0];
  EXPECT_TRUE(HasLineStartingWith(lines, "log: ")) << "no line about the log read";
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "method: automatic, silent, never restarting Windows") !=
              lines.end());
  EXPECT_EQ(lines.back(), "end");

  // And the run did what the log says.
  Expectations expect(install);
  expect.Gone({TheFile(app + "\\DW.EXE"), TheFile(log)});
  expect.Unchanged({TheFile(app + "\\BUSY.DLL"), TheFile(app + "\\COMMON.DLL")});
  expect.Holds(TheValue(kMachineRoot, changed, "Level"), Dword(1));
  expect.Holds(TheSharedCount(app + "\\COMMON.DLL"), Dword(2));
  expect.Verify();
  EXPECT_TRUE(HasMove(PendingMoves(), app + "\\BUSY.DLL", ""));
}

TEST_F(AdministratorSwitches, WithoutTheSwitchNoRecordIsWritten) {
  LayOutDemo();
  const std::set<std::string> before = FilesBelow(area.directory());

  const WatchedRun run = RunWatchingWindows("/Z /S " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;

  // Files went; none came.
  for (const std::string& path : FilesBelow(area.directory())) EXPECT_TRUE(before.count(path) != 0) << "new: " << path;
  EXPECT_FALSE(Exists(actionLog));
}

TEST_F(AdministratorSwitches, NoRestartLeavesTheRestartPendingInASilentRun) {
  // A rollback that must put a backup back over a file in use needs a restart.
  install.NewSection("Demo Writer Installation")
      .Line("Delete in-use files: On")
      .MadeDir(app)
      .OverwrittenFile(app + "\\LOCKED.DAT", app + "\\LOCKED.BAK")
      .File(app + "\\DW.EXE");
  install.LayOut();
  const HeldOpen locked(app + "\\LOCKED.DAT");
  ASSERT_TRUE(locked.held());

  const WatchedRun run = RunWatchingWindows("/Z /S /R /N /L" + Quoted(actionLog) + " " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;
  EXPECT_TRUE(run.windowsShown.empty()) << "a silent run with /N asked something";
  EXPECT_EQ(3010, run.exitCode) << "done, a restart is needed and was not made";

  // The restart program was not put in place, and the work waits for the next start.
  EXPECT_FALSE(Exists(WindowsDirectoryFile("_MSRSTRT.EXE")));
  const auto moves = PendingMoves();
  EXPECT_TRUE(HasMove(moves, app + "\\LOCKED.DAT", ""));
  EXPECT_TRUE(HasMove(moves, app + "\\~QRU0000.TMP", app + "\\LOCKED.DAT"));
  const std::vector<std::string> lines = ActionLogLines(actionLog);
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "restart: needed, not done (/N): a restart is pending") !=
              lines.end());
  EXPECT_TRUE(std::find(lines.begin(), lines.end(),
                        "method: automatic, rollback of the latest installation, silent, never restarting Windows") !=
              lines.end());
}

// A rollback that cannot put an old file back (its backup was deleted since) does all else it
// can, and tells the script it failed.
TEST_F(AdministratorSwitches, ARollbackThatCannotPutAFileBackFails) {
  install.NewSection("Demo Writer Installation")
      .MadeDir(app)
      .OverwrittenFile(app + "\\TOOL.DLL", app + "\\TOOL.BAK")
      .File(app + "\\DW.EXE");
  install.LayOut();
  ASSERT_TRUE(DeleteFileA((app + "\\TOOL.BAK").c_str()));

  const WatchedRun run = RunWatchingWindows("/Z /S /R /L" + Quoted(actionLog) + " " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;
  EXPECT_TRUE(run.windowsShown.empty()) << run.windowsShown.front();
  EXPECT_EQ(1603, run.exitCode) << "an action failed outright";

  // The rest of the rollback was done, the log with it.
  Expectations expect(install);
  expect.Gone({TheFile(app + "\\DW.EXE"), TheFile(app + "\\TOOL.BAK"), TheFile(log)});
  expect.Unchanged({TheFile(app + "\\TOOL.DLL")});
  expect.Verify();
  const std::vector<std::string> lines = ActionLogLines(actionLog);
  const std::string restore = "| restore from backup | " + app + "\\TOOL.BAK -> " + app + "\\TOOL.DLL | failed: ";
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [&](const std::string& line) { return line.find(restore) != std::string::npos; }))
      << "no failed restore of TOOL.DLL";
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "exit code: 1603") != lines.end());
}

// An administrator who asked for a record of every change gets one, or no change at all.
TEST_F(AdministratorSwitches, AnActionLogThatCannotBeOpenedChangesNothing) {
  LayOutDemo();
  const std::string unwritable[] = {area / "No Such Folder\\actions.txt", area.directory()};
  for (const std::string& path : unwritable) {
    const WatchedRun run = RunWatchingWindows("/Z /S /L" + Quoted(path) + " " + Quoted(log));
    ASSERT_TRUE(run.ended) << path << ": " << kRunNotEnded;
    EXPECT_TRUE(run.windowsShown.empty()) << path << ": " << run.windowsShown.front();
    EXPECT_EQ(1622, run.exitCode) << path;
  }
  EXPECT_FALSE(Exists(area / "No Such Folder"));
  Expectations expect(install);
  expect.Unchanged({TheFile(log), TheFile(app + "\\DW.EXE"), TheFile(app + "\\BUSY.DLL"),
                    TheFile(app + "\\COMMON.DLL"), TheValue(kMachineRoot, changed, "Level"),
                    TheSharedCount(app + "\\COMMON.DLL")});
  expect.Verify();
}

TEST_F(AdministratorSwitches, WithoutSilenceABoxSaysTheActionLogCouldNotBeOpened) {
  LayOutDemo();
  DellwynProcess dellwyn("/Z /L" + Quoted(area / "No Such Folder\\actions.txt") + " " + Quoted(log));
  testing_support::DialogWatcher box("OK", dellwyn.id());
  ASSERT_TRUE(dellwyn.WaitForExit(kLongestRunMilliseconds));
  EXPECT_EQ(1622u, dellwyn.exitCode());
  const std::vector<testing_support::SeenDialog> questions = box.Seen();
  ASSERT_EQ(1u, questions.size());
  ASSERT_FALSE(questions[0].texts.empty());
  EXPECT_NE(std::string::npos, questions[0].texts.back().find("Nothing was changed.")) << questions[0].texts.back();
  Expectations expect(install);
  expect.Unchanged({TheFile(log), TheFile(app + "\\DW.EXE"), TheValue(kMachineRoot, changed, "Level")});
  expect.Verify();
}

}  // namespace
}  // namespace dellwyn::testing
