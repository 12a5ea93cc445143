// ReadRunFacts under Wine, in this process and in copies of a small program started from
// other paths.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/system/path_helpers_win32.h"
#include "wizard/startup/core/run_state.h"
#include "wizard/startup/run_state_win32.h"
#include "scratch_directory_win32.h"
#include "engine/files/shell_notify_win32.h"

namespace dellwyn {
namespace {

using testing::LastComponent;
using testing::MakeDirectory;
using testing::ScratchDirectory;
using testing::SystemLongPath;
using testing::SystemShortPath;

std::string OwnModuleFile() {
  char buffer[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return std::string(buffer, length);
}

std::string WithIni(const std::string& programFile) {
  return programFile.substr(0, programFile.size() - 3) + "INI";
}

class InitRunStateTest : public ::testing::Test {};

// Wine reports a Windows of the NT family, version 6 or later.
TEST_F(InitRunStateTest, PlatformFacts) {
  const RunFacts facts = ReadRunFacts();
  EXPECT_EQ(facts.platform.family, kNtFamily);
  EXPECT_TRUE(facts.platform.newShell);
}

TEST_F(InitRunStateTest, ShellNotificationIsLookedUpInShell32AtStart) {
  ReadRunFacts();
  EXPECT_TRUE(ShellTakesNotices());
  EXPECT_NE(GetModuleHandleA("SHELL32.DLL"), nullptr) << "the library stays loaded";
}

TEST_F(InitRunStateTest, OwnPathsComeFromTheModuleFileName) {
  const RunFacts facts = ReadRunFacts();
  const std::string moduleFile = OwnModuleFile();
  EXPECT_EQ(facts.selfPath, SystemLongPath(moduleFile));
  EXPECT_EQ(facts.settingsPath, WithIni(moduleFile));
  EXPECT_EQ(facts.settingsPath.substr(facts.settingsPath.size() - 4), ".INI");
  EXPECT_EQ(facts.programFilesParent, "") << "start-up reads it later";
}

// Windows names a program by the path it was started with, which may be short; Wine always
// by its long path. Given the short name directly, the conversion shows under Wine too.
TEST_F(InitRunStateTest, OwnPathsOfAProgramKnownByItsShortName) {
  ScratchDirectory scratch;
  MakeDirectory(scratch / "Uninstall Directory");
  const std::string programFile = scratch / "Uninstall Directory\\un install program.exe";
  testing::MakeFile(programFile);
  const std::string shortName = SystemShortPath(programFile);
  ASSERT_NE(shortName.find('~'), std::string::npos) << shortName;

  RunFacts facts;
  SetOwnPaths(facts, shortName);
  EXPECT_EQ(facts.selfPath, programFile);
  EXPECT_EQ(facts.settingsPath, WithIni(shortName));
}

// Copies of the probe program, started by a path of the test's choosing, report the facts
// their own ReadRunFacts found.
class StartedProgramTest : public ::testing::Test {
 protected:
  static void CopyProbe(const std::string& programFile) {
    const std::string probe = OwnDirectory() + "\\" DELLWYN_RUN_STATE_PROBE_NAME;
    ASSERT_TRUE(CopyFileA(probe.c_str(), programFile.c_str(), FALSE))
        << probe << " -> " << programFile << ": error " << GetLastError();
  }

  // Starts a copy of the probe by the path `startedAs` and returns its report.
  std::map<std::string, std::string> StartProbe(const std::string& startedAs) {
    const std::string reportFile = scratch / "report.txt";
    std::string commandLine = "\"" + startedAs + "\" \"" + reportFile + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      ADD_FAILURE() << "cannot start " << startedAs << ": error " << GetLastError();
      return {};
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u) << startedAs;

    std::map<std::string, std::string> report;
    std::ifstream lines(reportFile, std::ios::binary);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) report[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return report;
  }

  static std::string OwnDirectory() {
    const std::string moduleFile = OwnModuleFile();
    return moduleFile.substr(0, moduleFile.size() - LastComponent(moduleFile).size() - 1);
  }

  ScratchDirectory scratch;
};

// Started by its short path, the program still has its long path as selfPath (under Wine the
// module name is long already).
TEST_F(StartedProgramTest, ProgramStartedByItsShortNameHasItsLongNameAsSelfPath) {
  MakeDirectory(scratch / "Uninstall Directory");
  const std::string programFile = scratch / "Uninstall Directory\\un install program.exe";
  ASSERT_NO_FATAL_FAILURE(CopyProbe(programFile));
  const std::string shortName = SystemShortPath(programFile);
  ASSERT_NE(shortName.find('~'), std::string::npos) << shortName;

  auto report = StartProbe(shortName);
  const std::string moduleFile = report["ModuleFile"];
  EXPECT_TRUE(moduleFile == shortName || moduleFile == programFile) << moduleFile;
  EXPECT_EQ(report["SelfPath"], programFile);
  EXPECT_EQ(report["SettingsPath"], WithIni(moduleFile));
  EXPECT_EQ(report["PlatformFamily"], "1");
  EXPECT_EQ(report["NewShell"], "1");
  EXPECT_EQ(report["ShellNotify"], "1");
  EXPECT_EQ(report["ProgramFilesParent"], "C:");
}

// The longest program path Windows starts: 259 characters, more than the 255 of a name.
TEST_F(StartedProgramTest, ProgramWithTheLongestPossiblePath) {
  std::string directory = scratch.path();
  while (directory.size() < MAX_PATH - 60) {
    directory += "\\A Rather Long Directory Name";
    MakeDirectory(directory);
  }
  std::string programFile = directory + "\\";
  programFile += std::string(MAX_PATH - 1 - 4 - programFile.size(), 'N') + ".EXE";
  ASSERT_EQ(programFile.size(), static_cast<std::size_t>(MAX_PATH - 1));
  ASSERT_NO_FATAL_FAILURE(CopyProbe(programFile));

  auto report = StartProbe(programFile);
  ASSERT_EQ(report["ModuleFile"], programFile);
  EXPECT_EQ(report["SelfPath"], programFile);
  EXPECT_EQ(report["SettingsPath"], programFile.substr(0, MAX_PATH - 4) + "INI");
}

}  // namespace
}  // namespace dellwyn
