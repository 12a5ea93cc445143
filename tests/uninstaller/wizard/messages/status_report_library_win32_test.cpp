// The status report through the management system's library, played by the fake beside this
// test (fake_ismif32\ismif32.dll, which records its load and its calls): the library counts
// only when it is installed in the system directory. The fake is put there, so this runs in
// a Wine prefix of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "../../program/dellwyn_process.h"
#include "../../program/planted_library_win32.h"
#include "../../program/system_library_copy_win32.h"
#include "expected_report.h"
#include "log/core/install_log.h"
#include "wizard/startup/core/run_state.h"
#include "scratch_directory_win32.h"
#include "wizard/run_end/status_report_win32.h"
#include "engine/system/system_library_win32.h"

namespace dellwyn {
namespace {

using namespace std::string_literals;
using testing::SystemLibraryCopy;

const ReportDate kFifthOfMarch2004{3, 5, 2004, 9, 7};

std::string ProgramFolder() {
  char self[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  const std::string path = self;
  return path.substr(0, path.find_last_of("\\/"));
}

std::string FakeLibrary() { return ProgramFolder() + "\\fake_ismif32\\ismif32.dll"; }

std::string WindowsDirectory() {
  char dir[MAX_PATH + 1] = {};
  GetWindowsDirectoryA(dir, sizeof dir);
  return dir;
}

std::optional<std::string> FileContent(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// The fake's record of one accepted or refused call, after its load.
std::string LoadAndCall(const std::string& mifName, const std::string& description, const std::string& success) {
  return "loaded\n" + mifName + "\nMarlet Solutions\nChronel Sign Controller\n2.10\nENU\nCH-0042\n" + description +
         "\n" + success + "\n";
}

class StatusReportLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("OWN_PREFIX"), nullptr) << "run this test through tests/support/with-own-prefix";
    ASSERT_TRUE(installed_.made()) << installed_.path();
    SetEnvironmentVariableA("DELLWYN_FAKE_ISMIF32_RECORD", recordPath_.c_str());
    DeleteFileA(recordPath_.c_str());
    DeleteFileA(reportPath_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("DELLWYN_FAKE_ISMIF32_RECORD", nullptr);
    SetEnvironmentVariableA("DELLWYN_FAKE_ISMIF32_RESULT", nullptr);
    DeleteFileA(recordPath_.c_str());
    DeleteFileA(reportPath_.c_str());
  }

  RunState run_;
  const SettingsFile noSettings_;  // the built-in report template
  const SystemLibraryCopy installed_{FakeLibrary(), "ismif32.dll"};
  const testing::ScratchDirectory scratch_;
  const std::string recordPath_ = scratch_ / "ismif32.calls";
  const std::string mifName_ = "DWTEST" + std::to_string(GetCurrentProcessId()) + ".MIF";
  const std::string reportPath_ = WindowsDirectory() + "\\" + mifName_;
};

TEST_F(StatusReportLibraryTest, CallsTheLibraryInsteadOfWritingTheFile) {
  const struct {
    const char* what;
    bool rollback;
    bool cancelled;
    const char* description;
    const char* success;
  } runs[] = {
      {"normal run", false, false, "Uninstall successful", "1"},
      {"cancelled rollback", true, true, "Uninstall canceled by user", "0"},
  };
  for (const auto& r : runs) {
    DeleteFileA(recordPath_.c_str());
    run_.choices.rollback = r.rollback;
    run_.results.CancelRequested = r.cancelled;
    EXPECT_EQ(WriteStatusReport(ChronelLog(mifName_), run_, noSettings_, kFifthOfMarch2004), StatusReportOutcome::ByLibrary) << r.what;
    EXPECT_EQ(FileContent(recordPath_), LoadAndCall(mifName_, r.description, r.success)) << r.what;
    EXPECT_EQ(FileContent(reportPath_), std::nullopt) << r.what;
    EXPECT_EQ(GetModuleHandleA("ismif32.dll"), nullptr) << r.what << ": the library stays loaded";
  }
}

TEST_F(StatusReportLibraryTest, LibraryThatRefusesLeavesItToTheFile) {
  SetEnvironmentVariableA("DELLWYN_FAKE_ISMIF32_RESULT", "0");
  EXPECT_EQ(WriteStatusReport(ChronelLog(mifName_), run_, noSettings_, kFifthOfMarch2004), StatusReportOutcome::FileWritten);
  EXPECT_EQ(FileContent(recordPath_), LoadAndCall(mifName_, "Uninstall successful", "1"));
  EXPECT_EQ(FileContent(reportPath_),
            std::optional<std::string>(ExpectedReport({"Marlet Solutions", "Chronel Sign Controller", "2.10",
                                                       "CH-0042", "Uninstall", "03/05/04 9:07", "Success", ""})));
  EXPECT_EQ(GetModuleHandleA("ismif32.dll"), nullptr);
}

TEST_F(StatusReportLibraryTest, NoReportNameOrANameThatIsNotBareLoadsNothing) {
  // The library would write its report wherever the name leads.
  for (const std::string& name : {std::string(), "..\\x.bat"s, "a\\b"s, "c:x"s, "a/b"s}) {
    EXPECT_NE(WriteStatusReport(ChronelLog(name), run_, noSettings_, kFifthOfMarch2004), StatusReportOutcome::ByLibrary) << name;
    EXPECT_EQ(FileContent(recordPath_), std::nullopt) << name;
  }
}

// Dellwyn.exe itself, with the fake planted wherever a search by name would find it: none of
// those copies is loaded, and the report is written as a file. Once the fake is installed in
// the system directory, that copy takes the report.
TEST(StatusReportLibraryRun, OnlyTheSystemDirectorysLibraryIsLoaded) {
  ASSERT_NE(std::getenv("OWN_PREFIX"), nullptr) << "run this test through tests/support/with-own-prefix";
  testing::ScratchDirectory scratch;
  const testing::PlantedLibrary planted(scratch, FakeLibrary(), "ismif32.dll");
  ASSERT_TRUE(planted.ready());
  const std::string record = scratch / "ismif32.calls";
  SetEnvironmentVariableA("DELLWYN_FAKE_ISMIF32_RECORD", record.c_str());
  const std::string mifName = "DWPLANT" + std::to_string(GetCurrentProcessId()) + ".MIF";
  const std::string report = WindowsDirectory() + "\\" + mifName;

  // The same installation each time: a file and its log.
  const auto uninstall = [&](const char* what) {
    const std::string installed = scratch / "DEMOWRIT.EXE";
    const std::string log = scratch / "INSTALL.LOG";
    testing::WriteTextFile(installed, "the application");
    testing::WriteTextFile(log, "*** Installation Started 12/13/2026 09:30 ***\r\n"
                                "Title: Demo Writer\r\n"
                                "Uninstall MIF: " + mifName + "\r\n"
                                "File Copy: " + installed + "\r\n");
    ASSERT_TRUE(planted.Run("/Z /S \"" + log + "\"")) << what;
    EXPECT_FALSE(testing::Exists(installed)) << what << ": the uninstall did not run";
  };

  uninstall("planted copies only");
  EXPECT_EQ(FileContent(record), std::nullopt) << "a planted ismif32.dll was loaded";
  EXPECT_TRUE(FileContent(report).has_value()) << "the report file was not written";
  DeleteFileA(report.c_str());

  {
    const SystemLibraryCopy installed(FakeLibrary(), "ismif32.dll");
    ASSERT_TRUE(installed.made());
    uninstall("installed in the system directory");
  }
  const std::optional<std::string> calls = FileContent(record);
  ASSERT_TRUE(calls.has_value()) << "the system directory's ismif32.dll was not loaded";
  EXPECT_EQ(calls->rfind("loaded\n" + mifName + "\n", 0), 0u) << *calls;
  EXPECT_FALSE(testing::Exists(report));
  SetEnvironmentVariableA("DELLWYN_FAKE_ISMIF32_RECORD", nullptr);
  DeleteFileA(report.c_str());
}

// What start-up does for the whole process: a library named without a path is then looked
// for in the system directory alone, no longer in the current directory. (It stays so for the
// rest of this program, which loads nothing else by name.)
TEST(LibrarySearch, LimitedToTheSystemDirectory) {
  ASSERT_NE(std::getenv("OWN_PREFIX"), nullptr) << "run this test through tests/support/with-own-prefix";
  const testing::ScratchDirectory scratch;
  ASSERT_TRUE(CopyFileA(FakeLibrary().c_str(), (scratch / "ismif32.dll").c_str(), FALSE));
  const testing::CurrentDirectoryScope here(scratch.path());

  HMODULE library = LoadLibraryA("ismif32.dll");
  ASSERT_NE(library, nullptr) << "the fake in the current directory is not found even before";
  FreeLibrary(library);

  EXPECT_EQ(LimitLibrarySearchToSystem(), LibrarySearchLimit::SystemDirectoryOnly);
  library = LoadLibraryA("ismif32.dll");
  EXPECT_EQ(library, nullptr) << "the current directory's copy was loaded";
  if (library) FreeLibrary(library);

  const SystemLibraryCopy installed(FakeLibrary(), "ismif32.dll");
  ASSERT_TRUE(installed.made());
  library = LoadLibraryA("ismif32.dll");
  EXPECT_NE(library, nullptr) << "the system directory's copy was not loaded";
  if (library) FreeLibrary(library);
}

}  // namespace
}  // namespace dellwyn
