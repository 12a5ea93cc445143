// The command line from the uninstaller to its temporary copy, through the copy's own parsing.
#include "wizard/temp_copy/core/temp_copy_arguments.h"

#include <gtest/gtest.h>

#include "wizard/startup/core/command_line.h"

namespace dellwyn {
namespace {

// What the temporary copy reads from the line its uninstaller made.
struct CopyReads {
  bool tempCopyMode;
  bool restart;
  TempCopyTargets targets;
};

CopyReads ReadAsTheCopy(const std::string& arguments) {
  const CommandLine line =
      ParseCommandLine(arguments, "C:\\TEMP\\QRV\\", [](const std::string&) { return false; });
  return {line.switches.tempCopyMode, line.switches.restartAfterwards, TempCopyTargetsOf(line.logPath)};
}

TEST(TempCopyArgumentsTest, BothPathsReachTheCopyWholeWhateverTheyHold) {
  const struct {
    const char* uninstaller;
    const char* appDir;
  } cases[] = {
      {"C:\\PROGRA~1\\APP\\UNINST.EXE", "C:\\PROGRA~1\\APP\\"},
      // Folders with blanks, where the system keeps no short names.
      {"C:\\Program Files\\Some App\\un inst.exe", "C:\\Program Files\\Some App"},
      {"D:\\A B\\C  D\\UNINST.EXE", "D:\\A B\\C  D\\"},
      {"\\\\server\\my share\\UNINST.EXE", "\\\\server\\my share"},
      {"C:\\APP\\UNINST.EXE", "C:\\"},
      {"C:\\A\\UNINST.EXE", ""},
  };
  for (const auto& c : cases) {
    for (const bool restart : {false, true}) {
      const CopyReads read = ReadAsTheCopy(TempCopyArguments(restart, {c.uninstaller, c.appDir}));
      EXPECT_TRUE(read.tempCopyMode) << c.uninstaller;
      EXPECT_EQ(read.restart, restart) << c.uninstaller;
      EXPECT_EQ(read.targets.uninstaller, c.uninstaller);
      EXPECT_EQ(read.targets.appDir, c.appDir) << c.uninstaller;
    }
  }
}

TEST(TempCopyArgumentsTest, TheCopyReadsBareAndUnclosedWordsToo) {
  const struct {
    const char* arguments;
    const char* uninstaller;
    const char* appDir;
  } cases[] = {
      // As uninstallers that wrote short names without quotes gave them.
      {"C:\\PROGRA~1\\APP\\UNINST.EXE C:\\PROGRA~1\\APP\\", "C:\\PROGRA~1\\APP\\UNINST.EXE", "C:\\PROGRA~1\\APP\\"},
      {"  C:\\U.EXE   C:\\APP  ", "C:\\U.EXE", "C:\\APP"},
      {"\"C:\\A B\\U.EXE\" C:\\AB", "C:\\A B\\U.EXE", "C:\\AB"},
      {"\"C:\\A B\\U.EXE\" \"C:\\A B", "C:\\A B\\U.EXE", "C:\\A B"},
      {"C:\\U.EXE", "C:\\U.EXE", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const TempCopyTargets targets = TempCopyTargetsOf(c.arguments);
    EXPECT_EQ(targets.uninstaller, c.uninstaller) << c.arguments;
    EXPECT_EQ(targets.appDir, c.appDir) << c.arguments;
  }
}

}  // namespace
}  // namespace dellwyn
