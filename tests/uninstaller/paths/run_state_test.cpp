// The portable rules behind the run-time state's paths.
#include "run_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dellwyn {
namespace {

// SettingsPathFor drops the last three characters and appends "INI", whatever they are. For
// example, "UNINST.EXEC" becomes "UNINST.E" plus "INI", "UNINST" becomes "UNI" plus "INI", and
// "EXE" leaves only "INI". The case of the rest of the path is kept.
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

// Everything before the last backslash is kept. A trailing backslash is itself the last one, so
// "C:\\Program Files\\" keeps "C:\\Program Files". A value with no backslash, an empty value and a
// missing value all give "".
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

// Run() hands back one instance shared by the whole process, so this test sets fields on it,
// resets it and reads it back through new Run() calls. Any test run after this one in the same
// process sees the start values.
TEST(RunStateTest, ResetPutsTheStartValuesBack) {
  RunState& state = dellwyn::Run();
  state.PlatformFamily = kOtherWindows;
  state.SelfPath = "C:\\X\\UNINST.EXE";
  state.ProgramFilesParent = "C:";
  state.RemovalMethod = UninstallMethod::kRepair;
  state.RebootNeeded = true;
  state.WindowCaption = "Caption";
  ResetRunState();
  // The start values are 0, empty strings, kNone, false and no caption.
  EXPECT_EQ(dellwyn::Run().PlatformFamily, 0);
  EXPECT_EQ(dellwyn::Run().SelfPath, "");
  EXPECT_EQ(dellwyn::Run().ProgramFilesParent, "");
  EXPECT_EQ(dellwyn::Run().RemovalMethod, UninstallMethod::kNone);
  EXPECT_FALSE(dellwyn::Run().RebootNeeded);
  EXPECT_FALSE(dellwyn::Run().WindowCaption.has_value());
  EXPECT_EQ(&dellwyn::Run(), &state) << "one instance for the whole process";
}

}  // namespace
}  // namespace dellwyn
