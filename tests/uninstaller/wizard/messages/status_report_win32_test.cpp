// The status report as the program leaves it: a real file in the Windows directory, under a
// bare file name only. (The management system's library, which must be installed in the
// system directory, is tried in a prefix of its own: status_report_library_win32_test.cpp.)
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "expected_report.h"
#include "log/core/install_log.h"
#include "text/message_text.h"
#include "wizard/startup/core/run_state.h"
#include "wizard/run_end/core/status_report.h"
#include "wizard/run_end/status_report_win32.h"
#include "temp_settings_file.h"

namespace dellwyn {
namespace {

// A fixed date keeps the expected text stable: month 3, day 5, year 2004, 9:07 appear in every
// report below as "03/05/04 9:07".
const ReportDate kFifthOfMarch2004{3, 5, 2004, 9, 7};

// The buffer starts zeroed, so if the call fails the result is an empty string.
std::string WindowsDirectory() {
  char dir[MAX_PATH + 1] = {};
  GetWindowsDirectoryA(dir, sizeof dir);
  return dir;
}

// Reads the whole file. An unopenable or missing file gives nullopt, so an absent report is told
// apart from an empty one; the loop stops at the first failed read or at a zero-byte read, which
// is end of file.
std::optional<std::string> FileContent(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string content;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) content.append(chunk, got);
  CloseHandle(file);
  return content;
}

// CREATE_ALWAYS truncates any existing file. The result is true only when every byte was written.
bool WriteFileContent(const std::string& path, const std::string& content) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                  written == content.size();
  CloseHandle(file);
  return ok;
}

// Lists every name the search returns, including "." and "..", so an empty folder gives exactly
// those two. A missing folder, or a path that is a file, gives an empty set.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.insert(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// A report name of this process only, so that parallel runs do not meet in the Windows
// directory.
std::string UniqueMifName() { return "DWTEST" + std::to_string(GetCurrentProcessId()) + ".MIF"; }

// Each test gets a fresh settings file, a default run state and its own report path in the Windows
// directory. SetUp stops the test when the library is present, because the report would then not
// be written as a file.
class StatusReportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file is written only where the management system's library is missing.
    const HMODULE library = LoadLibraryA("ismif32.dll");
    if (library) FreeLibrary(library);
    ASSERT_EQ(library, nullptr) << "an ismif32.dll is installed; the report file would not be written";
    // Removes any report left behind by an earlier aborted run, so each test starts with no file
    // at the path.
    DeleteFileA(reportPath_.c_str());
  }
  void TearDown() override { DeleteFileA(reportPath_.c_str()); }

  const TempSettingsFile settings_;
  RunState run_;
  const std::string mifName_ = UniqueMifName();
  // This relies on mifName_ being declared above, so that it is initialised before this member
  // uses it.
  const std::string reportPath_ = WindowsDirectory() + "\\" + mifName_;
};

// With no template in the settings, the built-in report lists the fields shown: action
// "Uninstall", status "Success" and an empty reason.
TEST_F(StatusReportFileTest, NormalRunWritesTheBuiltInReport) {
  EXPECT_EQ(WriteStatusReport(ChronelLog(mifName_), run_, settings_.file(), kFifthOfMarch2004), StatusReportOutcome::FileWritten);
  EXPECT_EQ(FileContent(reportPath_),
            std::optional<std::string>(ExpectedReport({"Marlet Solutions", "Chronel Sign Controller", "2.10",
                                                       "CH-0042", "Uninstall", "03/05/04 9:07", "Success", ""})));
}

// A cancelled rollback changes the action to "Rollback", the status to "Failed" and the reason to
// "Canceled by user".
TEST_F(StatusReportFileTest, CancelledRollbackReportsFailure) {
  run_.choices.rollback = true;
  run_.results.CancelRequested = true;
  EXPECT_EQ(WriteStatusReport(ChronelLog(mifName_), run_, settings_.file(), kFifthOfMarch2004), StatusReportOutcome::FileWritten);
  EXPECT_EQ(FileContent(reportPath_),
            std::optional<std::string>(ExpectedReport({"Marlet Solutions", "Chronel Sign Controller", "2.10",
                                                       "CH-0042", "Rollback", "03/05/04 9:07", "Failed",
                                                       "Canceled by user"})));
}

TEST_F(StatusReportFileTest, AnOlderLongerReportIsReplacedWhole) {
  // The old file is far longer than any report. If the writer did not truncate it, trailing '#'
  // characters would remain and the exact comparison below would fail.
  ASSERT_TRUE(WriteFileContent(reportPath_, std::string(20000, '#')));
  EXPECT_EQ(WriteStatusReport(ChronelLog(mifName_), run_, settings_.file(), kFifthOfMarch2004), StatusReportOutcome::FileWritten);
  EXPECT_EQ(FileContent(reportPath_),
            std::optional<std::string>(ExpectedReport({"Marlet Solutions", "Chronel Sign Controller", "2.10",
                                                       "CH-0042", "Uninstall", "03/05/04 9:07", "Success", ""})));
}

TEST_F(StatusReportFileTest, TemplateFromTheSettingsFileWithCarets) {
  // The expected text shows the mapping: %1% company, %2% product, %3% version, %4% id, %5%
  // action, %6% date, %7% status and %8% reason. '^' becomes CRLF, and "100%" keeps its percent
  // sign because no field number follows it.
  ASSERT_TRUE(settings_.Set(kLanguageSection, kReportTemplateKey,
                            "%5% of %2% %3% (%4%) by %1%^at %6%: %7% [%8%] 100%^DMTF|x|1.0~"));
  // Cancelling without a rollback keeps the action "Uninstall" but turns the status to "Failed"
  // with a reason.
  run_.results.CancelRequested = true;
  EXPECT_EQ(WriteStatusReport(ChronelLog(mifName_), run_, settings_.file(), kFifthOfMarch2004), StatusReportOutcome::FileWritten);
  EXPECT_EQ(FileContent(reportPath_),
            std::optional<std::string>("Uninstall of Chronel Sign Controller 2.10 (CH-0042) by Marlet Solutions\r\n"
                                       "at 03/05/04 9:07: Failed [Canceled by user] 100%\r\n"
                                       "DMTF|x|1.0~"));
}

TEST_F(StatusReportFileTest, TemplateLongerThan16383CharactersIsCut) {
  const std::string fits(16383, 't');
  // The %1% sits just past the 16383 characters that are kept, so the company name never appears
  // and the file holds only the 't' characters.
  ASSERT_TRUE(settings_.Set(kLanguageSection, kReportTemplateKey, fits + "%1%"));
  EXPECT_EQ(WriteStatusReport(ChronelLog(mifName_), run_, settings_.file(), kFifthOfMarch2004), StatusReportOutcome::FileWritten);
  EXPECT_EQ(FileContent(reportPath_), std::optional<std::string>(fits));
}

TEST_F(StatusReportFileTest, NoReportNameWritesNothing) {
  // The whole Windows directory listing is compared, which shows that no file of any name was
  // created.
  const std::set<std::string> before = FilesIn(WindowsDirectory());
  EXPECT_EQ(WriteStatusReport(ChronelLog(""), run_, settings_.file(), kFifthOfMarch2004), StatusReportOutcome::NotWanted);
  EXPECT_EQ(FilesIn(WindowsDirectory()), before);
}

TEST_F(StatusReportFileTest, ReportThatCannotBeCreatedLeavesNothing) {
  // A folder holds the name.
  ASSERT_TRUE(CreateDirectoryA(reportPath_.c_str(), nullptr));
  EXPECT_EQ(WriteStatusReport(ChronelLog(mifName_), run_, settings_.file(), kFifthOfMarch2004), StatusReportOutcome::NotWritten);
  EXPECT_EQ(FilesIn(reportPath_), (std::set<std::string>{".", ".."}));
  // RemoveDirectoryA succeeds only on an empty folder, so this also checks that nothing was left
  // inside.
  EXPECT_TRUE(RemoveDirectoryA(reportPath_.c_str()));
}

// A name that leads anywhere but to a file of the Windows directory itself writes nothing
// where it leads: canaries wait there.
TEST_F(StatusReportFileTest, ANameThatIsNotABareFileNameWritesNothing) {
  const std::string windows = WindowsDirectory();
  const std::string unique = "DW" + std::to_string(GetCurrentProcessId());
  // Where each name would lead from the Windows directory.
  const std::string above = windows.substr(0, windows.rfind('\\')) + "\\" + unique + ".BAT";
  const std::string folder = windows + "\\" + unique;
  ASSERT_TRUE(WriteFileContent(above, "canary above"));
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(WriteFileContent(folder + "\\b", "canary inside"));

  // The cases are a climb to the parent, a subfolder, a drive-relative name, a forward-slash
  // separator, a path that climbs and returns to the same canary, and ".." alone. Each one must be
  // refused.
  for (const std::string& name : {"..\\" + unique + ".BAT", unique + "\\b", "c:" + unique, unique + "/b",
                                  "..\\" + unique + "\\..\\" + unique + ".BAT", std::string("..")}) {
    EXPECT_EQ(WriteStatusReport(ChronelLog(name), run_, settings_.file(), kFifthOfMarch2004), StatusReportOutcome::Refused) << name;
    EXPECT_EQ(FileContent(above), std::optional<std::string>("canary above")) << name;
    EXPECT_EQ(FileContent(folder + "\\b"), std::optional<std::string>("canary inside")) << name;
    // The folder listing is checked as well, so no new file may appear beside the canary.
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{".", "..", "b"})) << name;
  }
  DeleteFileA(above.c_str());
  DeleteFileA((folder + "\\b").c_str());
  RemoveDirectoryA(folder.c_str());
}

// A bare name that is not a report's own would empty a file of the Windows directory.
TEST_F(StatusReportFileTest, ABareNameThatIsNotAReportsWritesNothing) {
  // The name is bare and lies in the Windows directory, but it ends in .INI and not in .MIF like
  // the report names above. It must be refused, and the existing file keeps its content.
  const std::string name = "DW" + std::to_string(GetCurrentProcessId()) + ".INI";
  const std::string canary = WindowsDirectory() + "\\" + name;
  ASSERT_TRUE(WriteFileContent(canary, "[canary]\r\n"));
  EXPECT_EQ(WriteStatusReport(ChronelLog(name), run_, settings_.file(), kFifthOfMarch2004), StatusReportOutcome::Refused);
  EXPECT_EQ(FileContent(canary), std::optional<std::string>("[canary]\r\n"));
  DeleteFileA(canary.c_str());
}

TEST_F(StatusReportFileTest, WithoutDateTheLocalTimeIsStamped) {
  SYSTEMTIME before = {};
  GetLocalTime(&before);
  // With no date argument, the report takes the local time at the moment of writing.
  EXPECT_EQ(WriteStatusReport(ChronelLog(mifName_), run_, settings_.file()), StatusReportOutcome::FileWritten);
  SYSTEMTIME after = {};
  GetLocalTime(&after);
  const std::optional<std::string> report = FileContent(reportPath_);
  ASSERT_TRUE(report.has_value());
  // The minute may turn over during the call: either end's time is right.
  bool stampedWithNow = false;
  for (const SYSTEMTIME& t : {before, after}) {
    // The date is formatted by the same function the report uses, so only the time source is under
    // test.
    const std::string date = StatusReportDateText(t.wMonth, t.wDay, t.wYear, t.wHour, t.wMinute);
    stampedWithNow = stampedWithNow || *report == ExpectedReport({"Marlet Solutions", "Chronel Sign Controller",
                                                                  "2.10", "CH-0042", "Uninstall", date, "Success",
                                                                  ""});
  }
  EXPECT_TRUE(stampedWithNow) << *report;
}

}  // namespace
}  // namespace dellwyn
