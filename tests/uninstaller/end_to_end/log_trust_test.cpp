// An elevated run takes its orders only from a log that only administrators can change. Under
// Wine every run is elevated. The log runs a program, writes old data back into a key that is
// not the installation's own, and puts a backup back over a file (a rollback): in a folder that
// users may change, none of it may happen unless the administrator says so.
#include <algorithm>

#include "../../support/dialog_watcher.h"
#include "../support/folder_permissions_win32.h"
#include "end_to_end_fixture.h"

namespace dellwyn::testing {
namespace {

constexpr char kTrustQuestion[] = "may be changed by users who are not administrators";

class LogTrust : public EndToEndTest {
 protected:
  void LayOutLog() {
    install.NewSection("Demo Writer Installation")
        .MadeDir(app)
        .File(app + "\\DW.EXE")
        .OverwrittenFile(app + "\\DW.INI", app + "\\DW.BAK")
        .ChangedValue(kMachineRoot, debugger, "Debugger", Sz("C:\\Tools\\Old Debugger.exe"), Sz(app + "\\DW.EXE"))
        .Execute(program, "", "Clean up");
    install.LayOut();
  }

  // What a rollback of the log does; the rest stays as laid out.
  void ExpectRolledBack() {
    Expectations expect(install);
    expect.Holds(TheFile(app + "\\DW.INI"), *install.LaidOut(TheFile(app + "\\DW.BAK")));
    expect.Gone({TheFile(app + "\\DW.BAK"), TheFile(app + "\\DW.EXE"), TheFile(log)});
    expect.Holds(TheValue(kMachineRoot, debugger, "Debugger"), Sz("C:\\Tools\\Old Debugger.exe"));
    expect.Called(program, {"Automatic"});
    expect.Verify();
  }

  // Nothing of the log happened: every item as laid out, the program never started.
  void ExpectNothingChanged() {
    Expectations expect(install);
    expect.Called(program, {});
    expect.Verify();
  }

  // Opens `folder` to Everyone, then runs silently: the run is refused, nothing of the log
  // happens, and the action log names the folder and Everyone.
  void ExpectSilentRefusal(const std::string& folder) {
    ASSERT_TRUE(OpenToEveryone(folder));
    const WatchedRun run = RunWatchingWindows("/Z /S /R /L" + Quoted(actionLog) + " " + Quoted(log));
    ASSERT_TRUE(run.ended) << kRunNotEnded;
    EXPECT_EQ(1625, run.exitCode);
    EXPECT_TRUE(run.windowsShown.empty()) << run.windowsShown.front();
    ExpectNothingChanged();

    const std::vector<std::string> lines = ActionLogLines(actionLog);
    const std::string why = "trust: not trusted: " + folder + " can be changed by Everyone (";
    const auto refusal = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.rfind(why, 0) == 0 && line.find("nothing was done") != std::string::npos;
    });
    EXPECT_NE(lines.end(), refusal) << "no line beginning " << why;
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "exit code: 1625") != lines.end());
    EXPECT_FALSE(HasLineStartingWith(lines, "log: ")) << "the log was read";
  }

  const std::string debugger = area.Key("AeDebug");
  const std::string program = area / "Tools\\Clean Up.exe";
  const std::string actionLog = area / "actions.txt";
};

TEST_F(LogTrust, ASilentRunRefusesALogInAFolderUsersMayChange) {
  LayOutLog();
  ExpectSilentRefusal(app);

  // The preview says so first.
  int exitCode = -1;
  const std::string plan = RunCapturingOutput(LogDumpProgram(), "--plan " + Quoted(log), exitCode);
  EXPECT_EQ(0u, plan.find("trust: an elevated run does not trust this log: " + app + " can be changed by Everyone ("))
      << plan;
}

TEST_F(LogTrust, ASilentRunRefusesALogBelowAFolderUsersMayChange) {
  LayOutLog();
  // The log and its folder are as the administrator left them; the folder above them is not.
  ExpectSilentRefusal(area.directory());
}

TEST_F(LogTrust, WithWindowsTheUserIsAskedAndNoChangesNothing) {
  LayOutLog();
  ASSERT_TRUE(OpenToEveryone(app));

  DellwynProcess dellwyn("/Z /R " + Quoted(log));
  testing_support::DialogWatcher box("No", dellwyn.id(), "", kTrustQuestion);
  ASSERT_TRUE(dellwyn.WaitForExit(kLongestRunMilliseconds)) << kRunNotEnded;
  ASSERT_TRUE(dellwyn.WaitForEveryProgramStarted(kLongestRunMilliseconds)) << kRunNotEnded;
  EXPECT_EQ(1625u, dellwyn.exitCode());

  const std::vector<testing_support::SeenDialog> seen = box.Seen();
  ASSERT_EQ(1u, seen.size());
  const std::string text = seen[0].texts.empty() ? std::string() : seen[0].texts.back();
  EXPECT_NE(std::string::npos, text.find(app + " can be changed by Everyone (")) << text;
  EXPECT_NE(std::string::npos, text.find("Do you want to go on with this log?")) << text;
  ExpectNothingChanged();
}

TEST_F(LogTrust, TheTrustSwitchLetsASilentRunGoOn) {
  LayOutLog();
  ASSERT_TRUE(OpenToEveryone(app));

  const WatchedRun run = RunWatchingWindows("/Z /S /T /R /L" + Quoted(actionLog) + " " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;
  EXPECT_EQ(0, run.exitCode);
  ExpectRolledBack();
  EXPECT_TRUE(HasLineStartingWith(ActionLogLines(actionLog), "trust: not trusted: " + app + " can be changed by Everyone ("));
}

TEST_F(LogTrust, ALogOnlyAdministratorsCanChangeGoesOnWithoutABox) {
  LayOutLog();
  int exitCode = -1;
  const std::string plan = RunCapturingOutput(LogDumpProgram(), "--plan --rollback " + Quoted(log), exitCode);
  EXPECT_EQ(0u, plan.find("trust: an elevated run trusts this log: only administrators can change")) << plan;

  DellwynProcess dellwyn("/Z /A /R /L" + Quoted(actionLog) + " " + Quoted(log));
  testing_support::DialogWatcher box("No", dellwyn.id(), "", kTrustQuestion);
  ASSERT_TRUE(dellwyn.WaitForExit(kLongestRunMilliseconds)) << kRunNotEnded;
  ASSERT_TRUE(dellwyn.WaitForEveryProgramStarted(kLongestRunMilliseconds)) << kRunNotEnded;
  box.WaitForALook();
  EXPECT_TRUE(box.Seen().empty()) << Describe(box.Seen().front());
  EXPECT_EQ(0u, dellwyn.exitCode());
  ExpectRolledBack();
  const std::vector<std::string> lines = ActionLogLines(actionLog);
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "trust: only administrators can change the log and the folders above it") !=
              lines.end());
}

}  // namespace
}  // namespace dellwyn::testing
