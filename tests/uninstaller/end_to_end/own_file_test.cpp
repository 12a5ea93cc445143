// The uninstaller among the files it removes: an installed copy of Dellwyn.exe uninstalls
// the installation it belongs to, and after it has ended its temporary copy deletes it and
// the directories it leaves empty. The temporary copy lives in a new folder of its own and
// schedules its own deletion and its folder's for the next start of Windows, so this runs in
// a Wine prefix of its own.
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "end_to_end_fixture.h"
#include "restart_traces_win32.h"

namespace dellwyn::testing {
namespace {

std::string TempDirectory() {
  char directory[MAX_PATH + 1] = "";
  const DWORD length = GetTempPathA(sizeof directory, directory);
  std::string path(directory, length < sizeof directory ? length : 0);
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

std::string LastComponentOf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }


// Sets the temporary directory of the runs started while it lives.
class TempDirectoryScope {
 public:
  explicit TempDirectoryScope(const std::string& directory) {
    for (const char* name : {"TMP", "TEMP"}) {
      char value[MAX_PATH + 1] = "";
      const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
      saved_.emplace_back(name, length > 0 && length < sizeof value ? value : "");
      SetEnvironmentVariableA(name, directory.c_str());
    }
  }
  ~TempDirectoryScope() {
    for (const auto& [name, value] : saved_) SetEnvironmentVariableA(name.c_str(), value.empty() ? nullptr : value.c_str());
  }
  TempDirectoryScope(const TempDirectoryScope&) = delete;
  TempDirectoryScope& operator=(const TempDirectoryScope&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

class OwnFile : public EndToEndTest {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, std::getenv("OWN_PREFIX")) << "run this test through tests/support/with-own-prefix";
  }

  // An installation whose files include its uninstaller, UNINST.EXE.
  void LayOutWithUninstaller() {
    install.NewSection("Demo Writer Installation")
        .MadeDir(app)
        .MadeDir(app + "\\Help")
        .File(app + "\\DW.EXE")
        .File(app + "\\Help\\DW.HLP")
        .ProgramFile(uninstaller, DellwynProgram());
    install.NothingElseIn(TheDirectory(app));
    install.NothingElseIn(TheDirectory(app + "\\Help"));
    install.LauncherKey();
    install.LayOut();
  }

  const std::string uninstaller = app + "\\UNINST.EXE";
  const std::string actionLog = area / "uninstall actions.txt";
};

TEST_F(OwnFile, TheTemporaryCopyDeletesTheInstalledUninstallerAndItsEmptiedDirectories) {
  LayOutWithUninstaller();

  // The installed uninstaller runs with a temporary copy of itself (no "/Z").
  const WatchedRun run = RunWatchingWindows("/S " + Quoted(log), uninstaller);
  ASSERT_TRUE(run.ended) << kRunNotEnded;

  EXPECT_FALSE(Exists(uninstaller)) << "UNINST.EXE is still there";
  EXPECT_FALSE(Exists(app)) << "its directory is still there";
  Expectations expect(install);
  expect.Gone({TheDirectory(app), TheKey(kMachineRoot, install.LauncherKeyPath())});
  expect.Verify();
}

// A script learns the outcome from the process it started: once that ends, the removal is
// complete and its exit code is the run's; the temporary copy only deletes the uninstaller's
// own file and the folders left empty.
TEST_F(OwnFile, ASilentRunWithItsTemporaryCopyEndsWithTheRunsOutcome) {
  LayOutWithUninstaller();

  // Checked as the uninstaller ends, before its copy could have done anything.
  const auto removalComplete = [&] {
    for (const std::string& path : {log, app + "\\DW.EXE", app + "\\Help\\DW.HLP", app + "\\Help"}) {
      EXPECT_FALSE(Exists(path)) << path << " was still there when the uninstaller ended";
    }
    HKEY launcher = nullptr;
    EXPECT_NE(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, install.LauncherKeyPath().c_str(), 0, KEY_READ, &launcher))
        << "the launcher key was still there when the uninstaller ended";
    if (launcher) RegCloseKey(launcher);
  };
  const WatchedRun run = RunWatchingWindows("/S " + Quoted(log), uninstaller, removalComplete);
  ASSERT_TRUE(run.ended) << kRunNotEnded;
  EXPECT_TRUE(run.windowsShown.empty()) << run.windowsShown.front();
  EXPECT_EQ(0, run.exitCode);
  EXPECT_FALSE(Exists(uninstaller));
  EXPECT_FALSE(Exists(app));
}

// The copy used to have a fixed name in the user's temporary directory, where anybody may put
// a file of that name first (and keep it open, so that the copy could not replace it). Such a
// file is never started, whatever it is: here a program that records its start. The run makes
// its copy in a new folder of its own instead, and that copy does the work; both go at the
// next start of Windows, the copy first.
TEST_F(OwnFile, AFilePlantedWhereTheCopyUsedToGoIsNeverStarted) {
  LayOutWithUninstaller();
  const std::string temp = TempDirectory();
  ASSERT_FALSE(temp.empty());
  const std::string planted = temp + "\\QRV1A2B.EXE";
  const std::string plantedCalls = temp + "\\QRV1A2B.calls";
  DeleteFileA(plantedCalls.c_str());
  ASSERT_TRUE(CopyFileA(CallRecorderProgram().c_str(), planted.c_str(), FALSE));
  {
    const HeldOpen held(planted);
    ASSERT_TRUE(held.held());

    const WatchedRun run = RunWatchingWindows("/S /L" + Quoted(actionLog) + " " + Quoted(log), uninstaller);
    ASSERT_TRUE(run.ended) << kRunNotEnded;
    EXPECT_TRUE(!Exists(uninstaller) && !Exists(app)) << "the run's own copy did not delete the uninstaller and its directory";
  }
  EXPECT_FALSE(Exists(plantedCalls)) << "the planted file was started";
  EXPECT_TRUE(ReadTextFile(planted) == ReadTextFile(CallRecorderProgram())) << "the planted file was changed";
  DeleteFileA(planted.c_str());

  // The copy, as the run reports it, lies in a new folder of the temporary directory and keeps
  // its name there.
  const std::vector<std::string> lines = ActionLogLines(actionLog);
  const auto made = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& line) { return line.rfind("temporary copy: ", 0) == 0; });
  ASSERT_NE(made, lines.end()) << "the action log names no temporary copy";
  const std::string copy = made->substr(std::string("temporary copy: ").size());
  EXPECT_TRUE(SameText(LastComponentOf(copy), "QRV1A2B.EXE")) << copy;
  const std::string folder = FolderOf(copy);
  EXPECT_TRUE(SameText(FolderOf(folder), temp)) << folder;
  EXPECT_NE(LastComponentOf(folder).size(), 0u);

  const auto moves = PendingMoves();
  const auto deletion = [&moves](const std::string& path) {
    return std::find_if(moves.begin(), moves.end(),
                        [&](const auto& move) { return SameText(move.first, path) && move.second.empty(); });
  };
  ASSERT_NE(deletion(copy), moves.end()) << "the copy is not deleted at the next start";
  ASSERT_NE(deletion(folder), moves.end()) << "the copy's folder is not deleted at the next start";
  EXPECT_LT(deletion(copy), deletion(folder)) << "the folder would go before the copy in it";
}

// Each run makes a folder of its own, with another name, and takes it away again when it
// does not hand over to the copy.
TEST_F(OwnFile, EveryRunMakesANewFolderForItsCopy) {
  std::vector<std::string> folders;
  for (int run = 0; run < 2; ++run) {
    // Each run removes the application's directory it has emptied.
    ASSERT_TRUE(CreateDirectoryA(app.c_str(), nullptr));
    const std::string file = app + "\\RUN" + std::to_string(run) + ".TXT";
    const std::string runLog = app + "\\RUN" + std::to_string(run) + ".LOG";
    WriteTextFile(file, "installed");
    WriteTextFile(runLog, "*** Installation Started 12/13/2026 09:30 ***\r\nTitle: Demo Writer\r\nFile Copy: " + file +
                              "\r\n");
    const std::string actions = area / ("actions " + std::to_string(run) + ".txt");
    const WatchedRun watched = RunWatchingWindows("/S /L" + Quoted(actions) + " " + Quoted(runLog));
    ASSERT_TRUE(watched.ended) << kRunNotEnded;
    EXPECT_FALSE(Exists(file)) << "the uninstall did not run";
    for (const std::string& line : ActionLogLines(actions)) {
      if (line.rfind("temporary copy: ", 0) == 0) folders.push_back(FolderOf(line.substr(16)));
    }
  }
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_FALSE(SameText(folders[0], folders[1]));
  for (const std::string& folder : folders) EXPECT_FALSE(Exists(folder)) << folder << " was left behind";
}

// Where no copy can be made (here the temporary directory does not exist), the run goes on,
// starts nothing at its end and leaves the uninstaller's own file.
TEST_F(OwnFile, ARunWithoutACopyStartsNothing) {
  LayOutWithUninstaller();
  {
    const TempDirectoryScope noTemp(area / "no such folder");
    const WatchedRun run = RunWatchingWindows("/S /L" + Quoted(actionLog) + " " + Quoted(log), uninstaller);
    ASSERT_TRUE(run.ended) << kRunNotEnded;
  }
  const std::vector<std::string> lines = ActionLogLines(actionLog);
  EXPECT_TRUE(HasLineStartingWith(lines, "temporary copy: not made: no new folder could be made in "));
  EXPECT_TRUE(HasLineStartingWith(lines, "temporary copy: not started: "));
  EXPECT_FALSE(Exists(app + "\\DW.EXE")) << "the uninstall did not run";
  EXPECT_TRUE(Exists(uninstaller));
}

}  // namespace
}  // namespace dellwyn::testing
