// Dellwyn.exe started as a user starts it: what it shows for its command line.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../support/dialog_watcher.h"
#include "dellwyn_process.h"
#include "scratch_directory_win32.h"

namespace dellwyn::testing {
namespace {

constexpr char kLog[] = "*** Installation Started 01/01/2026 10:00 ***\r\nTitle: Demo Writer Installation\r\n";

// Cancels the wizard of a running Dellwyn.exe as a user does: Cancel, then Yes.
void CancelWizard(const DellwynProcess& dellwyn, HWND wizard) {
  testing_support::DialogWatcher confirm("&Yes", dellwyn.id(), "Uninstall", "want to cancel the uninstall");
  PostMessageA(wizard, WM_COMMAND, IDCANCEL, 0);
  for (int i = 0; i < 200 && confirm.Seen().empty(); ++i) Sleep(20);
  EXPECT_EQ(1u, confirm.Seen().size());
}

std::string Caption(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

TEST(DellwynProgram, SilentRunShowsNoWindowAtAll) {
  ScratchDirectory scratch;
  const std::string log = scratch / "INSTALL.LOG";
  WriteTextFile(log, kLog);
  DellwynProcess dellwyn("/S /Z \"" + log + "\"");
  ASSERT_TRUE(dellwyn.started());
  std::vector<std::string> seen;
  while (!dellwyn.WaitForExit(5)) {
    for (const std::string& window : VisibleWindowsOf(dellwyn.id())) seen.push_back(window);
  }
  EXPECT_TRUE(seen.empty()) << seen.front();
  EXPECT_EQ(0u, dellwyn.exitCode());
}

TEST(DellwynProgram, ACaptionOnTheCommandLineStaysAfterTheLogsTitleIsRead) {
  ScratchDirectory scratch;
  const std::string log = scratch / "INSTALL.LOG";
  WriteTextFile(log, kLog);
  struct Case {
    std::string arguments;
    std::string caption;
  };
  const std::string shortLog = SystemShortPath(log);
  for (const Case& c : {Case{"/Z \"" + log + "\" My Own Caption", "My Own Caption"},
                        Case{"/Z " + shortLog + " Caption Two", "Caption Two"},
                        Case{"/Z \"" + log + "\"", "Demo Writer"}}) {
    DellwynProcess dellwyn(c.arguments);
    const HWND wizard = dellwyn.WaitForWizard();
    ASSERT_NE(nullptr, wizard) << c.arguments;
    EXPECT_EQ(c.caption, Caption(wizard)) << c.arguments;
    CancelWizard(dellwyn, wizard);
    EXPECT_TRUE(dellwyn.WaitForExit()) << c.arguments;
    EXPECT_EQ(1602u, dellwyn.exitCode()) << "a cancelled run is no success";
  }
}

TEST(DellwynProgram, ALogPathTooLongForTheSystemIsALogThatCannotBeOpened) {
  const std::string path = "C:\\" + std::string(300, 'd') + "\\INSTALL.LOG";
  for (const std::string& arguments : {"/Z \"" + path + "\"", "/Z " + path + " Caption"}) {
    DellwynProcess dellwyn(arguments);
    testing_support::DialogWatcher failure("OK", dellwyn.id(), "Marlet Uninstall");
    EXPECT_TRUE(dellwyn.WaitForExit());
    const std::vector<testing_support::SeenDialog> shown = failure.Seen();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ((std::vector<std::string>{"Could not open INSTALL.LOG file."}), shown[0].texts);
    EXPECT_EQ(1603u, dellwyn.exitCode()) << arguments;
  }
}

// The program's hidden background window, owned by the process.
HWND BackgroundWindowOf(DWORD process) {
  for (HWND window = FindWindowExA(nullptr, nullptr, "QRVTUninstall", nullptr); window;
       window = FindWindowExA(nullptr, window, "QRVTUninstall", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == process) return window;
  }
  return nullptr;
}

// Closing the background window ends the wait for the wizard, but nobody pressed Finish:
// the method chosen on the way (the automatic uninstall) must not be carried out.
TEST(DellwynProgram, AWizardLeftWithoutFinishRemovesNothing) {
  ScratchDirectory scratch;
  const std::string log = scratch / "INSTALL.LOG";
  const std::string data = scratch / "DATA.DAT";
  WriteTextFile(data, "the installation's data");
  WriteTextFile(log, std::string(kLog) + "File Copy: " + data + "\r\n");
  DellwynProcess dellwyn("/Z \"" + log + "\"");
  const HWND wizard = dellwyn.WaitForWizard();
  ASSERT_NE(nullptr, wizard);
  const HWND background = BackgroundWindowOf(dellwyn.id());
  ASSERT_NE(nullptr, background);
  // Next on the method page (the automatic method) leads to the final page; the close comes
  // after it, from the same queue.
  PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), 0);
  PostMessageA(background, WM_CLOSE, 0, 0);
  ASSERT_TRUE(dellwyn.WaitForExit());
  EXPECT_EQ("the installation's data", ReadTextFile(data));
  EXPECT_TRUE(Exists(log));
}

// A copy of the program in a directory of its own, as an installation leaves it.
class ProgramCopy {
 public:
  explicit ProgramCopy(const ScratchDirectory& scratch) : path_(scratch / "UNINST.EXE") {
    CopyFileA(DellwynProgram().c_str(), path_.c_str(), FALSE);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(DellwynProgram, WithoutArgumentsItReadsTheLogBesideItself) {
  ScratchDirectory scratch;
  ProgramCopy program(scratch);
  WriteTextFile(scratch / "INSTALL.LOG", kLog);
  DellwynProcess dellwyn("", program.path());
  const HWND wizard = dellwyn.WaitForWizard();
  ASSERT_NE(nullptr, wizard);
  EXPECT_EQ("Demo Writer", Caption(wizard));
  CancelWizard(dellwyn, wizard);
  EXPECT_TRUE(dellwyn.WaitForExit());
}

TEST(DellwynProgram, WithoutArgumentsOrLogItAsksForOneAndEndsQuietlyOnCancel) {
  ScratchDirectory scratch;
  ProgramCopy program(scratch);
  DellwynProcess dellwyn("", program.path());
  testing_support::DialogWatcher fileDialog("Cancel", dellwyn.id(), "Open");
  EXPECT_TRUE(dellwyn.WaitForExit());
  const std::vector<testing_support::SeenDialog> dialogs = fileDialog.Seen();
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_NE(dialogs[0].buttons.end(), std::find(dialogs[0].buttons.begin(), dialogs[0].buttons.end(), "&Open"));
  EXPECT_TRUE(VisibleWindowsOf(dellwyn.id()).empty());
  EXPECT_EQ(1602u, dellwyn.exitCode()) << "closing the file-open dialog is a cancel";
}

// A script that runs the uninstaller silently must neither hang on a box nobody sees nor
// take a failure for success.
TEST(DellwynProgram, ASilentRunWithoutALogShowsNothingAndFails) {
  ScratchDirectory scratch;
  ProgramCopy program(scratch);  // with no INSTALL.LOG beside it
  const std::string missing = "\"" + (scratch / "Gone\\INSTALL.LOG") + "\"";
  for (const std::string& arguments : {"/S /Z " + missing, "/S /Z " + (scratch / "NOLOG.LOG"), std::string("/S /Z")}) {
    DellwynProcess dellwyn(arguments, program.path());
    ASSERT_TRUE(dellwyn.started());
    std::vector<std::string> seen;
    bool ended = false;
    for (int i = 0; i < 6000 && !(ended = dellwyn.WaitForExit(5)); ++i) {
      for (const std::string& window : VisibleWindowsOf(dellwyn.id())) seen.push_back(window);
    }
    ASSERT_TRUE(ended) << arguments << ": still running, waiting for a window: "
                       << (seen.empty() ? std::string("none seen") : seen.front());
    EXPECT_TRUE(seen.empty()) << arguments << ": " << seen.front();
    EXPECT_EQ(1603u, dellwyn.exitCode()) << arguments;
  }
}

}  // namespace
}  // namespace dellwyn::testing
