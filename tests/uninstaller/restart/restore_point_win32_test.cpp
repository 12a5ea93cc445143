// The restore point around the removal, against a stand-in for the system's "SFC.DLL" that
// records the calls it gets. The test runs with Wine's own sfc.dll switched off, so that the
// library is found only where a test points the search: the folder fake_sfc (the library
// with its entry) or fake_sfc_without_entry (the library without it), beside this program.
#include "restore_point_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../paths/scratch_directory_win32.h"
#include "../program/dellwyn_process.h"

namespace dellwyn {
namespace {

std::string ProgramFolder() {
  char self[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string path = self;
  return path.substr(0, path.find_last_of("\\/"));
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Points the library search at one folder (or at none) while it lives.
class LibrarySearch {
 public:
  explicit LibrarySearch(const std::string& folder) { Set(folder.c_str()); }
  ~LibrarySearch() { Set(nullptr); }
  LibrarySearch(const LibrarySearch&) = delete;
  LibrarySearch& operator=(const LibrarySearch&) = delete;

 private:
  // SetDllDirectoryA is newer than the Windows version the headers are set to.
  static void Set(const char* folder) {
    using Entry = BOOL(WINAPI*)(const char*);
    const auto setDllDirectory = reinterpret_cast<Entry>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDllDirectoryA")));
    ASSERT_NE(setDllDirectory, nullptr);
    setDllDirectory(folder);
  }
};

class RestorePointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    recordPath_ = std::string(temp) + "dellwyn_fake_sfc.calls";
    DeleteFileA(recordPath_.c_str());
    SetEnvironmentVariableA("DELLWYN_FAKE_SFC_RECORD", recordPath_.c_str());
    SetEnvironmentVariableA("DELLWYN_FAKE_SFC_SEQUENCE", "4711");
  }
  void TearDown() override {
    for (const char* name : {"DELLWYN_FAKE_SFC_RECORD", "DELLWYN_FAKE_SFC_SEQUENCE", "DELLWYN_FAKE_SFC_RESULT"}) {
      SetEnvironmentVariableA(name, nullptr);
    }
    DeleteFileA(recordPath_.c_str());
  }

  std::string Calls() const { return FileText(recordPath_); }
  static bool LibraryLoaded() { return GetModuleHandleA("SFC.DLL") != nullptr; }

  std::string recordPath_;
};

TEST_F(RestorePointTest, BeginsWithTheTitleAndEndsWithTheSequenceNumber) {
  const struct {
    const char* what;
    bool cancelled;
    const char* end;
  } runs[] = {
      {"finished run", false, "call 101 0 4711 []\n"},
      {"cancelled run", true, "call 101 13 4711 []\n"},
  };
  LibrarySearch search(ProgramFolder() + "\\fake_sfc");
  for (const auto& run : runs) {
    DeleteFileA(recordPath_.c_str());
    RestorePoint point;
    EXPECT_TRUE(point.Begin("Chronel Sign Controller")) << run.what;
    EXPECT_TRUE(LibraryLoaded()) << run.what;
    point.End(run.cancelled);
    EXPECT_FALSE(LibraryLoaded()) << run.what << ": the library stays loaded after the end";
    EXPECT_EQ(Calls(), std::string("loaded\ncall 100 0 0 [Uninstall Chronel Sign Controller]\n") + run.end)
        << run.what;
  }
}

TEST_F(RestorePointTest, ALongTitleIsCutToTheSystemsField) {
  LibrarySearch search(ProgramFolder() + "\\fake_sfc");
  RestorePoint point;
  EXPECT_TRUE(point.Begin(std::string(50, 'a') + std::string(50, 'b')));
  point.End(false);
  EXPECT_EQ(Calls(), "loaded\ncall 100 0 0 [Uninstall " + std::string(50, 'a') + "bbb]\ncall 101 0 4711 []\n");
}

TEST_F(RestorePointTest, NoEndFollowsARefusedBeginning) {
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_RESULT", "0");
  LibrarySearch search(ProgramFolder() + "\\fake_sfc");
  RestorePoint point;
  EXPECT_FALSE(point.Begin("Chronel Sign Controller"));
  point.End(true);
  EXPECT_EQ(Calls(), "loaded\ncall 100 0 0 [Uninstall Chronel Sign Controller]\n");
  EXPECT_FALSE(LibraryLoaded());
}

TEST_F(RestorePointTest, ALibraryWithoutTheEntryIsLoadedAndLeftAlone) {
  LibrarySearch search(ProgramFolder() + "\\fake_sfc_without_entry");
  RestorePoint point;
  EXPECT_FALSE(point.Begin("Chronel Sign Controller"));
  point.End(false);
  EXPECT_EQ(Calls(), "loaded\n");
  EXPECT_FALSE(LibraryLoaded());
}

TEST_F(RestorePointTest, WithoutTheLibraryNothingHappens) {
  const HMODULE library = LoadLibraryA("SFC.DLL");
  if (library) FreeLibrary(library);
  ASSERT_EQ(library, nullptr) << "an SFC.DLL is found; run with Wine's own switched off (WINEDLLOVERRIDES sfc=n)";
  RestorePoint point;
  EXPECT_FALSE(point.Begin("Chronel Sign Controller"));
  point.End(false);
  EXPECT_EQ(Calls(), "");
}

TEST_F(RestorePointTest, GoingAwayUnloadsTheLibraryWithoutAnEnd) {
  LibrarySearch search(ProgramFolder() + "\\fake_sfc");
  {
    RestorePoint point;
    EXPECT_TRUE(point.Begin("Chronel Sign Controller"));
  }
  EXPECT_FALSE(LibraryLoaded());
  EXPECT_EQ(Calls(), "loaded\ncall 100 0 0 [Uninstall Chronel Sign Controller]\n");
}

// Dellwyn.exe itself: the removal runs inside the restore point its log asks for, with the
// stand-in beside a copy of the program.
TEST(RestorePointRun, TheRemovalRunsInsideTheRestorePointTheLogAsksFor) {
  testing::ScratchDirectory scratch;
  const std::string programDir = scratch / "Program";
  const std::string appDir = scratch / "Demo Writer";
  testing::MakeDirectory(programDir);
  testing::MakeDirectory(appDir);
  const std::string program = programDir + "\\Dellwyn.exe";
  ASSERT_TRUE(CopyFileA(testing::DellwynProgram().c_str(), program.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\fake_sfc\\SFC.DLL").c_str(), (programDir + "\\SFC.DLL").c_str(), FALSE));
  const std::string installed = appDir + "\\DEMOWRIT.EXE";
  testing::WriteTextFile(installed, "the application");
  const std::string log = appDir + "\\INSTALL.LOG";
  testing::WriteTextFile(log,
                "*** Installation Started 12/13/2026 09:30 ***\r\n"
                "Title: Demo Writer\r\n"
                "System Restore: Enabled\r\n"
                "File Copy: " + installed + " | 12-01-2026 | 10:00:00 | 1 | 20 | 3b2c1a0f\r\n");
  const std::string record = scratch / "restore point.calls";
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_RECORD", record.c_str());
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_SEQUENCE", "815");

  testing::DellwynProcess run("/Z /S \"" + log + "\"", program);
  ASSERT_TRUE(run.started());
  EXPECT_TRUE(run.WaitForExit());
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_RECORD", nullptr);
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_SEQUENCE", nullptr);

  EXPECT_EQ(FileText(record), "loaded\ncall 100 0 0 [Uninstall Demo Writer]\ncall 101 0 815 []\n");
  EXPECT_FALSE(testing::Exists(installed));
  EXPECT_FALSE(testing::Exists(log));
}

}  // namespace
}  // namespace dellwyn
