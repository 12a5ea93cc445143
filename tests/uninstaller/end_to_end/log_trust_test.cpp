// An elevated run takes its orders only from a log that only administrators can change. Under
// Wine every run is elevated. The log runs a program, writes old data back into a key that is
// not the installation's own, and puts a backup back over a file (a rollback): in a folder that
// users may change, none of it may happen unless the administrator says so.
#include <algorithm>

#include "../../support/dialog_watcher.h"
#include "../support/folder_permissions_win32.h"
#include "end_to_end_fixture.h"
#include "engine/files/file_machine_win32.h"
#include "engine/run/core/run_progress.h"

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

  // Runs with windows and `arguments`, answers No to the trust question, and expects that run to
  // end with 1625 after exactly one such box, whose text it returns (empty when there was none).
  std::string TheOneBoxAnsweredNo(const std::string& arguments) {
    DellwynProcess dellwyn(arguments);
    testing_support::DialogWatcher box("No", dellwyn.id(), "", kTrustQuestion);
    EXPECT_TRUE(dellwyn.WaitForExit(kLongestRunMilliseconds)) << kRunNotEnded;
    EXPECT_TRUE(dellwyn.WaitForEveryProgramStarted(kLongestRunMilliseconds)) << kRunNotEnded;
    EXPECT_EQ(1625u, dellwyn.exitCode());
    const std::vector<testing_support::SeenDialog> seen = box.Seen();
    EXPECT_EQ(1u, seen.size());
    return seen.empty() || seen[0].texts.empty() ? std::string() : seen[0].texts.back();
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

  const std::string text = TheOneBoxAnsweredNo("/Z /R " + Quoted(log));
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

// What the run would use: each object in a folder of its own that users may change (or the
// object itself open to them), while the log and its folder stay the administrators'. The log
// rolls back, so it runs a program, unregisters a component and copies a backup back.
struct UsedObject {
  const char* what;
  // Relative to the scratch area: the object the run would use, and what is opened to users.
  const char* object;
  const char* opened;
  const char* description;  // how the action log names the object's use
};

class UsedObjectLayout : public LogTrust {
 protected:
  void LayOutUsing() {
    install.NewSection("Demo Writer Installation")
        .MadeDir(app)
        .File(app + "\\DW.EXE")
        .OverwrittenFile(app + "\\DW.INI", backup)
        .SelfRegisteringFile(component, ComponentLibrary())
        .Execute(program, "", "Clean up");
    install.LayOut();
  }

  const std::string backup = area / "Backups\\DW.BAK";
  const std::string component = area / "Shared Components\\Demo Component.dll";
};

class UsedObjectTrust : public UsedObjectLayout, public ::testing::WithParamInterface<UsedObject> {};

TEST_F(UsedObjectLayout, WithWindowsTheBoxNamesWhatTheRunWouldUseAndNoChangesNothing) {
  LayOutUsing();
  ASSERT_TRUE(OpenToEveryone(area / "Backups"));

  // One box: the log is trusted, the backup it would copy back is not.
  const std::string text = TheOneBoxAnsweredNo("/Z /A /R " + Quoted(log));
  EXPECT_NE(std::string::npos, text.find(backup + ", a backup the uninstall copies back, which may be changed")) << text;
  EXPECT_NE(std::string::npos, text.find(area / "Backups" + " can be changed by Everyone (")) << text;
  ExpectNothingChanged();
}

TEST_P(UsedObjectTrust, OneUsersMayChangeStopsTheRunUnlessTheAdministratorSaysGoOn) {
  const UsedObject& used = GetParam();
  LayOutUsing();
  const std::string object = area / used.object;
  ASSERT_TRUE(OpenToEveryone(area / used.opened));

  const WatchedRun refused = RunWatchingWindows("/Z /S /R /L" + Quoted(actionLog) + " " + Quoted(log));
  ASSERT_TRUE(refused.ended) << kRunNotEnded;
  EXPECT_EQ(1625, refused.exitCode);
  ExpectNothingChanged();
  std::vector<std::string> lines = ActionLogLines(actionLog);
  // The log itself is trusted and read; what it would use is not.
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "trust: only administrators can change the log and the folders above it") !=
              lines.end());
  const std::string why = "trust: not trusted: " + object + ", " + used.description + ": " + area / used.opened +
                          " can be changed by Everyone (";
  const auto refusal = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.rfind(why, 0) == 0 && line.find("nothing was done (exit code 1625") != std::string::npos;
  });
  EXPECT_NE(lines.end(), refusal) << "no line beginning " << why;

  // The preview names it with its verdict.
  int exitCode = -1;
  const std::string plan = RunCapturingOutput(LogDumpProgram(), "--plan --rollback " + Quoted(log), exitCode);
  EXPECT_NE(std::string::npos, plan.find("\ntrust: " + object + ", " + used.description + ": not trusted: " +
                                         area / used.opened + " can be changed by Everyone ("))
      << plan;

  // /T: the administrator has looked, and the run goes on as a whole rollback.
  const WatchedRun trusted = RunWatchingWindows("/Z /S /T /R /L" + Quoted(actionLog) + " " + Quoted(log));
  ASSERT_TRUE(trusted.ended) << kRunNotEnded;
  EXPECT_EQ(0, trusted.exitCode);
  lines = ActionLogLines(actionLog);
  EXPECT_TRUE(HasLineStartingWith(lines, why)) << "no line beginning " << why;
  EXPECT_NE(lines.end(), std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
              return line.rfind(why, 0) == 0 && line.find("; going on as /T asks") != std::string::npos;
            }));
  Expectations expect(install);
  expect.Holds(TheFile(app + "\\DW.INI"), *install.LaidOut(TheFile(backup)));
  expect.Gone({TheFile(backup), TheFile(app + "\\DW.EXE"), TheFile(component), TheFile(log)});
  expect.Called(program, {"Automatic"});
  expect.Verify();
}

// The progress record beside a trusted log. One planted there says the program the log runs at
// removal ran already and that the library counted 3 times was let go (its count to none).
class PlantedRecord : public LogTrust {
 protected:
  void SetUp() override {
    install.NewSection("Demo Writer Installation")
        .MadeDir(app)
        .File(app + "\\DW.EXE")
        .File(library)
        .Execute(program, "", "Clean up");
    install.SharedCount(library, Dword(3));
    install.LayOut();
    Win32FileMachine files;
    RunProgress planted(files, record);
    const FileDigest digest = DigestOf(files.ReadFile(log).value_or(""));
    std::string unused;
    // As a silent automatic run of this log records its steps.
    planted.Open(IdentityOf(digest, RunChoices{UninstallMethod::kAutomatic, false, true}), digest, unused);
    ASSERT_TRUE(planted.RecordProgramRan(program));
    ASSERT_TRUE(planted.RecordRelease(library, RecordedRelease{SharedRelease{3, 0, kRemoveSharedFile}, StandingAnswers{}}));
  }

  void RunSilently() {
    const WatchedRun run = RunWatchingWindows("/Z /S /L" + Quoted(actionLog) + " " + Quoted(log));
    ASSERT_TRUE(run.ended) << kRunNotEnded;
    EXPECT_EQ(0, run.exitCode);
    lines = ActionLogLines(actionLog);
    for (const std::string& line : lines) actions += line + "\n";
  }
  // Whether a line of the action log holds these parts, in this order. The run names the
  // record by the short form of its folders: `recordName` stands for it.
  bool Said(const std::vector<std::string>& parts) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      std::size_t at = 0;
      for (const std::string& part : parts) {
        at = line.find(part, at);
        if (at == std::string::npos) return false;
        at += part.size();
      }
      return true;
    });
  }

  const std::string library = app + "\\SHARED.DLL";
  const std::string record = ProgressRecordPath(log);
  const std::string recordName = "\\INSTALL.LOG.progress";
  std::vector<std::string> lines;  // the action log's
  std::string actions;             // the same, for messages
};

// Only administrators can change the record: it is obeyed (what shows that it is one this run
// takes up, and what it would make a run do).
TEST_F(PlantedRecord, ARecordOnlyAdministratorsCanChangeIsTakenUp) {
  RunSilently();
  EXPECT_TRUE(Said({"take up an interrupted run | take up | ", recordName + " | done"})) << actions;
  Expectations expect(install);
  expect.Gone({TheFile(app + "\\DW.EXE"), TheFile(log), TheFile(record), TheSharedCount(library), TheFile(library)});
  expect.Called(program, {});
  expect.Verify();
}

// Everyone may write it (it was there before the folder was closed to users): a silent run
// ignores it, says why, and ends as a whole run, the record replaced by its own and then deleted
// with the log.
TEST_F(PlantedRecord, ARecordUsersMayChangeIsNotObeyed) {
  ASSERT_TRUE(OpenToEveryone(record));
  RunSilently();
  EXPECT_TRUE(Said({"take up an interrupted run | ignore progress record | ", recordName + " | done: it is not trusted: ",
                    recordName + " can be changed by Everyone ("}))
      << actions;
  // Replaced: deleted at once, made anew at the run's first step, deleted with the log.
  EXPECT_TRUE(Said({"take up an interrupted run | delete file | ", recordName + " | done"})) << actions;
  EXPECT_TRUE(Said({"run programs | append to file | ", recordName + " | done"})) << actions;
  EXPECT_TRUE(Said({"remove the log | delete file | ", recordName + " | done"})) << actions;
  EXPECT_FALSE(Said({"| take up | "})) << actions;

  Expectations expect(install);
  expect.Gone({TheFile(app + "\\DW.EXE"), TheFile(log), TheFile(record)});
  expect.Holds(TheSharedCount(library), Dword(2));
  expect.Unchanged({TheFile(library)});
  expect.Called(program, {"Automatic"});
  expect.Verify();
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, UsedObjectTrust,
    ::testing::Values(UsedObject{"program", "Tools\\Clean Up.exe", "Tools\\Clean Up.exe", "a program the uninstall runs"},
                      UsedObject{"program's folder", "Tools\\Clean Up.exe", "Tools", "a program the uninstall runs"},
                      UsedObject{"library", "Shared Components\\Demo Component.dll", "Shared Components",
                                 "a library the uninstall loads to unregister or register it"},
                      UsedObject{"backup", "Backups\\DW.BAK", "Backups", "a backup the uninstall copies back"}),
    [](const ::testing::TestParamInfo<UsedObject>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c) {
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')) name += *c;
      }
      return name;
    });

TEST_F(LogTrust, WhatTheRunUsesFromFoldersOnlyAdministratorsChangeIsNamedAsTrusted) {
  LayOutLog();
  int exitCode = -1;
  const std::string plan = RunCapturingOutput(LogDumpProgram(), "--plan --rollback " + Quoted(log), exitCode);
  EXPECT_NE(std::string::npos, plan.find("\ntrust: " + program + ", a program the uninstall runs: trusted")) << plan;
  EXPECT_NE(std::string::npos, plan.find("\ntrust: " + app + "\\DW.BAK, a backup the uninstall copies back: trusted"))
      << plan;
}

}  // namespace
}  // namespace dellwyn::testing
