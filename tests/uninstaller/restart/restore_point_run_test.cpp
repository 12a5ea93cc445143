// Dellwyn.exe sets the restore point its log asks for around the removal: the stand-in
// SFC.DLL beside a copy of the program records what the program asked of it.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../paths/scratch_directory_win32.h"
#include "../program/dellwyn_process.h"

namespace dellwyn::testing {
namespace {

std::string ProgramFolder() {
  char self[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string path = self;
  return path.substr(0, path.find_last_of("\\/"));
}

// Reads the whole file in binary, so the record's "\n" endings are compared exactly as written.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(RestorePointRun, TheRemovalRunsInsideTheRestorePointTheLogAsksFor) {
  ScratchDirectory scratch;
  const std::string programDir = scratch / "Program";
  const std::string appDir = scratch / "Demo Writer";
  MakeDirectory(programDir);
  MakeDirectory(appDir);
  const std::string program = programDir + "\\Dellwyn.exe";
  ASSERT_TRUE(CopyFileA(DellwynProgram().c_str(), program.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\fake_sfc\\SFC.DLL").c_str(), (programDir + "\\SFC.DLL").c_str(), FALSE));
  const std::string installed = appDir + "\\DEMOWRIT.EXE";
  WriteTextFile(installed, "the application");
  const std::string log = appDir + "\\INSTALL.LOG";
  // "System Restore: Enabled" asks for the restore point, and the title "Demo Writer" becomes its
  // description "Uninstall Demo Writer".
  WriteTextFile(log,
                "*** Installation Started 12/13/2026 09:30 ***\r\n"
                "Title: Demo Writer\r\n"
                "System Restore: Enabled\r\n"
                "File Copy: " + installed + " | 12-01-2026 | 10:00:00 | 1 | 20 | 3b2c1a0f\r\n");
  const std::string record = scratch / "restore point.calls";
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_RECORD", record.c_str());
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_SEQUENCE", "815");

  DellwynProcess run("/Z /S \"" + log + "\"", program);
  ASSERT_TRUE(run.started());
  EXPECT_TRUE(run.WaitForExit());
  // Cleared so that later tests in this process do not record into this run's file.
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_RECORD", nullptr);
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_SEQUENCE", nullptr);

  EXPECT_EQ(FileText(record), "loaded\ncall 100 0 0 [Uninstall Demo Writer]\ncall 101 0 815 []\n");
  EXPECT_FALSE(Exists(installed));
  EXPECT_FALSE(Exists(log));
}

}  // namespace
}  // namespace dellwyn::testing
