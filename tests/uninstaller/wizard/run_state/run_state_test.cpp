// The portable rules behind the run-time state: its paths, what it takes from the command
// line, what it hands the engine and takes back.
#include "wizard/startup/core/run_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dellwyn {
namespace {

TEST(SettingsPathTest, ProgramFileWithIniForItsLastThreeCharacters) {
  const struct {
    const char* programFile;
    const char* settingsFile;
  } cases[] = {
      {"D:\\SETUP\\UNINST.EXE", "D:\\SETUP\\UNINST.INI"},
      {"C:\\Program Files\\Some App\\un inst.exe", "C:\\Program Files\\Some App\\un inst.INI"},
      {"C:\\PROGRA~1\\SOMEAP~1\\UNINST.EXE", "C:\\PROGRA~1\\SOMEAP~1\\UNINST.INI"},
      {"\\\\server\\share\\u.exe", "\\\\server\\share\\u.INI"},
      {"A.EXE", "A.INI"},
      // Only three characters go, whatever the extension looks like.
      {"C:\\X\\UNINST.COM", "C:\\X\\UNINST.INI"},
      {"C:\\X\\UNINST.EXEC", "C:\\X\\UNINST.EINI"},
      {"C:\\X\\UNINST", "C:\\X\\UNIINI"},
      {"EXE", "INI"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SettingsPathFor(c.programFile), c.settingsFile) << c.programFile;
}

TEST(ProgramFilesParentTest, ValueCutAtItsLastBackslash) {
  const struct {
    std::optional<std::string> programFilesDir;
    const char* parent;
  } cases[] = {
      {"C:\\Program Files", "C:"},
      {"C:\\Program Files (x86)", "C:"},
      {"D:\\Apps\\Programs", "D:\\Apps"},
      {"C:\\Program Files\\", "C:\\Program Files"},
      {"\\\\server\\share\\Programs", "\\\\server\\share"},
      {"C:\\", "C:"},
      {"Programs", ""},
      {"", ""},
      {std::nullopt, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgramFilesParentOf(c.programFilesDir), c.parent)
        << c.programFilesDir.value_or("(missing)");
  }
}

// The engine sees the Cancel button's flag itself, not a copy taken at the start: a cancel
// raised while the removal runs reaches it.
TEST(RunStateTest, TheEngineIsHandedTheRunsChoicesAndItsOneCancelFlag) {
  RunState state;
  state.facts.platform.family = kOtherWindows;
  state.facts.platform.newShell = true;
  state.facts.selfPath = "C:\\APP\\UNINST.EXE";
  state.facts.programFilesParent = "C:";
  state.choices.method = UninstallMethod::kCustom;
  state.choices.rollback = true;
  state.choices.silent = true;
  const RunSettings settings = SettingsOf(state);
  EXPECT_EQ(settings.facts.platform.family, kOtherWindows);
  EXPECT_TRUE(settings.facts.platform.newShell);
  EXPECT_EQ(settings.facts.selfPath, "C:\\APP\\UNINST.EXE");
  EXPECT_EQ(settings.facts.programFilesParent, "C:");
  EXPECT_EQ(settings.choices.method, UninstallMethod::kCustom);
  EXPECT_TRUE(settings.choices.rollback);
  EXPECT_TRUE(settings.choices.silent);

  EXPECT_FALSE(settings.cancelRequested);
  state.results.CancelRequested = true;
  EXPECT_TRUE(settings.cancelRequested);
}

// Every switch reaches the run under the name the command line gives it, and what the
// engine is handed from the line reaches it unchanged: nothing between the parse and the
// engine names a field.
TEST(RunStateTest, TheCommandLinesSwitchesAndChoicesBecomeTheRunsWhole) {
  struct Case {
    const char* line;
    RunSwitches switches;
    bool silent, rollback, restartRequested;
  };
  const auto switches = [](void (*set)(RunSwitches&)) {
    RunSwitches s;
    set(s);
    return s;
  };
  const Case cases[] = {
      {"C:\\L", RunSwitches{}, false, false, false},
      {"/S /R /N /T /LC:\\A.TXT C:\\L Title", switches([](RunSwitches& s) {
         s.automaticRun = s.noRestart = s.trustLog = true;
         s.actionLogPath = "C:\\A.TXT";
         s.windowCaption = "Title";
       }),
       true, true, false},
      {"/A /U /W7 C:\\L", switches([](RunSwitches& s) {
         s.automaticRun = s.confirmOnly = true;
         s.launchIconNumber = 7;
       }),
       false, false, false},
      {"/z C:\\U.EXE C:\\APP", switches([](RunSwitches& s) { s.tempCopyMode = true; }), false, false, false},
      // The copy told to restart Windows starts as a run that needs a restart.
      {"/z1 C:\\U.EXE C:\\APP", switches([](RunSwitches& s) { s.tempCopyMode = s.restartAfterwards = true; }),
       false, false, true},
  };
  for (const Case& c : cases) {
    RunState state;
    TakeCommandLine(ParseCommandLine(c.line, "C:\\", [](const std::string&) { return false; }), state);
    const RunSwitches& got = state.switches;
    EXPECT_EQ(got.automaticRun, c.switches.automaticRun) << c.line;
    EXPECT_EQ(got.confirmOnly, c.switches.confirmOnly) << c.line;
    EXPECT_EQ(got.launchIconNumber, c.switches.launchIconNumber) << c.line;
    EXPECT_EQ(got.tempCopyMode, c.switches.tempCopyMode) << c.line;
    EXPECT_EQ(got.restartAfterwards, c.switches.restartAfterwards) << c.line;
    EXPECT_EQ(got.noRestart, c.switches.noRestart) << c.line;
    EXPECT_EQ(got.trustLog, c.switches.trustLog) << c.line;
    EXPECT_EQ(got.actionLogPath, c.switches.actionLogPath) << c.line;
    EXPECT_EQ(got.windowCaption, c.switches.windowCaption) << c.line;
    EXPECT_EQ(state.choices.silent, c.silent) << c.line;
    EXPECT_EQ(state.choices.rollback, c.rollback) << c.line;
    EXPECT_EQ(state.choices.method, UninstallMethod::kNone) << c.line << ": the wizard or start-up chooses it";
    EXPECT_EQ(state.results.RestartRequested, c.restartRequested) << c.line;

    const RunChoices handed = SettingsOf(state).choices;
    EXPECT_EQ(handed.silent, c.silent) << c.line;
    EXPECT_EQ(handed.rollback, c.rollback) << c.line;
  }
}

// What the engine brought about adds to what the run knew before: a failure or a restart the
// run had already met is not forgotten because the removal itself went well.
TEST(RunStateTest, TheEnginesOutcomeAddsToTheRunsState) {
  RunState state;
  state.results.RunFailed = true;
  state.results.RestartRequested = true;
  TakeOutcome(state, WorkOutcome{});
  EXPECT_TRUE(state.results.RunFailed);
  EXPECT_TRUE(state.results.RestartRequested);

  RunState fresh;
  TakeOutcome(fresh, WorkOutcome{true, true, true, true});
  EXPECT_TRUE(fresh.results.RestartRequested);
  EXPECT_TRUE(fresh.results.WorkAwaitsRestart);
  EXPECT_TRUE(fresh.results.OwnFileDeleted);
  EXPECT_TRUE(fresh.results.RunFailed);
}

}  // namespace
}  // namespace dellwyn
