// The restore point around the removal, against a stand-in for the system's "SFC.DLL" that
// records its load and the calls it gets. The test runs with Wine's own sfc.dll switched off,
// so that the library is there only when a test installs a stand-in into the system
// directory: the one of the folder fake_sfc (the library with its entry) or of
// fake_sfc_without_entry (the library without it), beside this program. That changes the
// system directory, so this runs in a Wine prefix of its own.
#include "wizard/run_end/restore_point_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "../program/dellwyn_process.h"
#include "../program/planted_library_win32.h"
#include "../program/system_library_copy_win32.h"
#include "scratch_directory_win32.h"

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

// A stand-in of the folder `fake` beside this program, installed as the system's SFC.DLL.
class InstalledFake : public testing::SystemLibraryCopy {
 public:
  explicit InstalledFake(const char* fake)
      : SystemLibraryCopy(ProgramFolder() + "\\" + fake + "\\SFC.DLL", "SFC.DLL") {
    EXPECT_TRUE(made()) << path();
  }
};

class RestorePointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("OWN_PREFIX"), nullptr) << "run this test through tests/support/with-own-prefix";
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
  const InstalledFake installed("fake_sfc");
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
  const InstalledFake installed("fake_sfc");
  RestorePoint point;
  EXPECT_TRUE(point.Begin(std::string(50, 'a') + std::string(50, 'b')));
  point.End(false);
  EXPECT_EQ(Calls(), "loaded\ncall 100 0 0 [Uninstall " + std::string(50, 'a') + "bbb]\ncall 101 0 4711 []\n");
}

TEST_F(RestorePointTest, NoEndFollowsARefusedBeginning) {
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_RESULT", "0");
  const InstalledFake installed("fake_sfc");
  RestorePoint point;
  EXPECT_FALSE(point.Begin("Chronel Sign Controller"));
  point.End(true);
  EXPECT_EQ(Calls(), "loaded\ncall 100 0 0 [Uninstall Chronel Sign Controller]\n");
  EXPECT_FALSE(LibraryLoaded());
}

TEST_F(RestorePointTest, ALibraryWithoutTheEntryIsLoadedAndLeftAlone) {
  const InstalledFake installed("fake_sfc_without_entry");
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
  // Not even a stand-in in the current directory counts.
  testing::ScratchDirectory scratch;
  ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\fake_sfc\\SFC.DLL").c_str(), (scratch / "SFC.DLL").c_str(), FALSE));
  const testing::CurrentDirectoryScope here(scratch.path());
  RestorePoint point;
  EXPECT_FALSE(point.Begin("Chronel Sign Controller"));
  point.End(false);
  EXPECT_EQ(Calls(), "");
}

TEST_F(RestorePointTest, GoingAwayUnloadsTheLibraryWithoutAnEnd) {
  const InstalledFake installed("fake_sfc");
  {
    RestorePoint point;
    EXPECT_TRUE(point.Begin("Chronel Sign Controller"));
  }
  EXPECT_FALSE(LibraryLoaded());
  EXPECT_EQ(Calls(), "loaded\ncall 100 0 0 [Uninstall Chronel Sign Controller]\n");
}

// Dellwyn.exe itself, with stand-ins planted wherever a search by name would find one: none
// of them is loaded and no restore point is set. With the stand-in installed in the system
// directory, the removal runs inside the restore point its log asks for.
TEST(RestorePointRun, TheRemovalRunsInsideTheRestorePointOfTheSystemsLibraryOnly) {
  ASSERT_NE(std::getenv("OWN_PREFIX"), nullptr) << "run this test through tests/support/with-own-prefix";
  testing::ScratchDirectory scratch;
  const testing::PlantedLibrary planted(scratch, ProgramFolder() + "\\fake_sfc\\SFC.DLL", "SFC.DLL");
  ASSERT_TRUE(planted.ready());
  const std::string record = scratch / "restore point.calls";
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_RECORD", record.c_str());
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_SEQUENCE", "815");

  const auto uninstall = [&](const char* what) {
    const std::string appDir = scratch / "Demo Writer";
    CreateDirectoryA(appDir.c_str(), nullptr);
    const std::string installed = appDir + "\\DEMOWRIT.EXE";
    testing::WriteTextFile(installed, "the application");
    const std::string log = appDir + "\\INSTALL.LOG";
    testing::WriteTextFile(log,
                  "*** Installation Started 12/13/2026 09:30 ***\r\n"
                  "Title: Demo Writer\r\n"
                  "System Restore: Enabled\r\n"
                  "File Copy: " + installed + " | 12-01-2026 | 10:00:00 | 1 | 20 | 3b2c1a0f\r\n");
    ASSERT_TRUE(planted.Run("/Z /S \"" + log + "\"")) << what;
    EXPECT_FALSE(testing::Exists(installed)) << what;
    EXPECT_FALSE(testing::Exists(log)) << what;
  };

  uninstall("planted copies only");
  EXPECT_EQ(FileText(record), "") << "a planted SFC.DLL was loaded";
  {
    const InstalledFake installed("fake_sfc");
    uninstall("installed in the system directory");
  }
  EXPECT_EQ(FileText(record), "loaded\ncall 100 0 0 [Uninstall Demo Writer]\ncall 101 0 815 []\n");
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_RECORD", nullptr);
  SetEnvironmentVariableA("DELLWYN_FAKE_SFC_SEQUENCE", nullptr);
}

}  // namespace
}  // namespace dellwyn
