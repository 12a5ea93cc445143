// The portable rules behind the run-time state's paths.
#include "run_state.h"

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
  state.facts.PlatformFamily = kOtherWindows;
  state.facts.NewShell = true;
  state.facts.SelfPath = "C:\\APP\\UNINST.EXE";
  state.facts.ProgramFilesParent = "C:";
  state.choice.RemovalMethod = UninstallMethod::kCustom;
  state.choice.RollbackRequested = true;
  state.switches.SilentMode = true;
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

// What the engine brought about adds to what the run knew before: a failure or a restart the
// run had already met is not forgotten because the removal itself went well.
TEST(RunStateTest, TheEnginesOutcomeAddsToTheRunsState) {
  RunState state;
  state.results.RunFailed = true;
  state.results.RebootNeeded = true;
  TakeOutcome(state, WorkOutcome{});
  EXPECT_TRUE(state.results.RunFailed);
  EXPECT_TRUE(state.results.RebootNeeded);

  RunState fresh;
  TakeOutcome(fresh, WorkOutcome{true, true, true, true});
  EXPECT_TRUE(fresh.results.RebootNeeded);
  EXPECT_TRUE(fresh.results.WorkAwaitsRestart);
  EXPECT_TRUE(fresh.results.OwnFileDeleted);
  EXPECT_TRUE(fresh.results.RunFailed);
}

}  // namespace
}  // namespace dellwyn
