// The progress page and the other windows as they paint, and the progress helpers, under Wine.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "wizard/windows/background_window_win32.h"
#include "engine/components/dde_client_win32.h"
#include "../support/held_back_progress_line_win32.h"
#include "wizard/startup/loading_window_win32.h"
#include "wizard/startup/log_reader_ui_win32.h"
#include "text/message_ids.h"
#include "engine/programs/process_win32.h"
#include "wizard/progress/progress_win32.h"
#include "wizard/resources/resource_ids.h"
#include "wizard/windows/core/window_drawing.h"
#include "wizard_fixture.h"

namespace dellwyn {
namespace {

// The fill colour the tests expect for the progress bar's segments and for the loading bar.
constexpr COLORREF kNavy = RGB(0, 0, 127);

RECT ControlRect(HWND dialog, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(dialog, id), &rect);
  // Converts the control's screen rectangle into the dialog's client coordinates, treating the
  // RECT as its two corner POINTs.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Counts the texts a control is given.
int textChanges = 0;
// Kept in globals because a window procedure gets no context of its own. The test resets the count
// and restores the procedure when it ends.
WNDPROC originalTextProc = nullptr;
LRESULT CALLBACK CountTextChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) ++textChanges;
  return CallWindowProcA(originalTextProc, window, message, wParam, lParam);
}

// The timer is killed first, so the text changes only once. A change seen afterwards proves that a
// message was dispatched during a wait.
void CALLBACK RenameOnTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  SetWindowTextA(window, "during");
}

using ProgressPageTest = WizardWindowTest;

// Showing the progress page marks removal as started, puts up the heading and the line, hides the
// page texts and leaves only Cancel enabled.
TEST_F(ProgressPageTest, BecomesTheProgressPageWithItsHeading) {
  InstallLog log = LogWithEveryKind();
  run_.state.choices.method = UninstallMethod::kAutomatic;
  Open(log, kFinalPage);
  wizard_->ShowProgressPage(kPerformingUninstallText);
  EXPECT_TRUE(run_.state.results.RemovalStarted);
  EXPECT_EQ(0u, Text(DW_WIZARD_PROGRESS_HEADING).find("Performing uninstall of Demo Writer...\n\nPress the Cancel button"));
  EXPECT_TRUE(Shown(DW_WIZARD_PROGRESS_HEADING));
  EXPECT_TRUE(Shown(DW_WIZARD_PROGRESS_LINE));
  EXPECT_FALSE(Shown(DW_WIZARD_PAGE_TEXT));
  EXPECT_FALSE(Shown(DW_WIZARD_SECOND_TEXT));
  EXPECT_FALSE(Enabled(DW_WIZARD_NEXT));
  EXPECT_FALSE(Enabled(DW_WIZARD_BACK));
  EXPECT_TRUE(Enabled(DW_WIZARD_CANCEL));
}

TEST_F(ProgressPageTest, TheBarShowsTheDoneShareInNavySegments) {
  InstallLog log = LogWithEveryKind();
  Open(log, kFinalPage);
  wizard_->ShowProgressPage(kPerformingUninstallText);
  // A total of 4 advanced once is one quarter done. Flush and Settle come before any pixel is
  // read, so the painting is complete.
  run_.progress.StartBar(4);
  run_.progress.AdvanceBar();
  run_.progress.Flush();
  Settle();

  RECT bar = ControlRect(window_, DW_WIZARD_BAR_AREA);
  // Steps one pixel inside the frame, giving the area the segments are drawn in, as
  // ProgressSegments expects.
  InflateRect(&bar, -1, -1);
  const std::vector<Box> segments =
      ProgressSegments({bar.left, bar.top, bar.right, bar.bottom}, 1, 4);
  ASSERT_GE(segments.size(), 2u);
  const int middle = (bar.top + bar.bottom) / 2;
  EXPECT_EQ(kNavy, ScreenPixel(window_, segments[0].left, middle));
  EXPECT_EQ(kNavy, ScreenPixel(window_, segments.back().right - 1, middle));
  // The gap between two segments and the part not yet done stay the dialog's colour.
  EXPECT_NE(kNavy, ScreenPixel(window_, segments[0].right + 1, middle));
  // The point three quarters across is not yet done at 1 of 4.
  EXPECT_NE(kNavy, ScreenPixel(window_, bar.left + (bar.right - bar.left) * 3 / 4, middle));
  // The sunken frame one pixel outside the bar.
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), ScreenPixel(window_, bar.left - 1, middle));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), ScreenPixel(window_, bar.right, middle));

  // Three more steps bring the count to 4 of 4, so the last segment must reach the end of the bar
  // without crossing it.
  for (int step = 1; step < 4; ++step) run_.progress.AdvanceBar();
  run_.progress.Flush();
  Settle();
  const std::vector<Box> full = ProgressSegments({bar.left, bar.top, bar.right, bar.bottom}, 4, 4);
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(kNavy, ScreenPixel(window_, full.back().left, middle));
  EXPECT_LE(full.back().right, bar.right);
}

TEST_F(ProgressPageTest, ALineShownTwiceChangesTheTextOnce) {
  InstallLog log = LogWithEveryKind();
  Open(log, kFinalPage);
  wizard_->ShowProgressPage(kPerformingUninstallText);
  textChanges = 0;
  const HWND line = GetDlgItem(window_, DW_WIZARD_PROGRESS_LINE);
  originalTextProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(line, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountTextChanges)));
  run_.progress.ShowText(std::string("Removing File:\r\nC:\\APP\\A.EXE"));
  run_.progress.Flush();
  run_.progress.ShowText(std::string("Removing File:\r\nC:\\APP\\A.EXE"));
  run_.progress.Flush();
  // The second, identical line sends no new text.
  EXPECT_EQ(1, textChanges);
  // The control's text is the line preceded by two CRLF pairs.
  EXPECT_EQ("\r\n\r\nRemoving File:\r\nC:\\APP\\A.EXE", Text(DW_WIZARD_PROGRESS_LINE));
  run_.progress.ShowText(std::string("Removing File:\r\nC:\\APP\\B.EXE"));
  run_.progress.Flush();
  EXPECT_EQ(2, textChanges);
  SetWindowLongPtrA(line, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalTextProc));
}

TEST_F(ProgressPageTest, ManyLinesAreShownByTimeAndTheLastOneAlways) {
  InstallLog log = LogWithEveryKind();
  Open(log, kFinalPage);
  wizard_->ShowProgressPage(kPerformingUninstallText);
  // Far more lines arrive than are drawn. Flush must still leave the last one showing.
  for (int i = 0; i < 2000; ++i) run_.progress.ShowText("Removing File:\r\nC:\\APP\\FILE" + std::to_string(i));
  run_.progress.Flush();
  EXPECT_EQ("\r\n\r\nRemoving File:\r\nC:\\APP\\FILE1999", Text(DW_WIZARD_PROGRESS_LINE));
}

// Lines to be fitted come one per file; the one drawn is fitted then, to the control's width.
TEST_F(ProgressPageTest, AFittedLineIsShortenedWhenItIsDrawn) {
  InstallLog log = LogWithEveryKind();
  Open(log, kFinalPage);
  wizard_->ShowProgressPage(kPerformingUninstallText);
  const std::string folder = "C:\\Program Files\\Demo Writer\\Samples\\" + std::string(150, 'x') + "\\";
  for (int i = 0; i < 500; ++i) {
    // kFitPathLine asks for the line to be shortened to the control's width when it is drawn.
    run_.progress.ShowText("Removing File:\r\n" + folder + "FILE" + std::to_string(i) + ".DOC", kFitPathLine);
  }
  run_.progress.Flush();
  // The latest line, fitted as the control's width and font require.
  std::string latest = "Removing File:\r\n" + folder + "FILE499.DOC";
  FitPathText(GetDlgItem(window_, DW_WIZARD_PROGRESS_LINE), latest);
  ASSERT_EQ(0u, latest.find("Removing File:\r\nC:\\...\\")) << latest;
  EXPECT_EQ("\r\n\r\n" + latest, Text(DW_WIZARD_PROGRESS_LINE));
  // A line shown whole stays whole.
  run_.progress.ShowText("Removing File:\r\n" + folder + "WHOLE.DOC");
  run_.progress.Flush();
  EXPECT_EQ("\r\n\r\nRemoving File:\r\n" + folder + "WHOLE.DOC", Text(DW_WIZARD_PROGRESS_LINE));
}

TEST_F(ProgressPageTest, PathLinesAreFittedInTheControlsOwnFont) {
  InstallLog log = LogWithEveryKind();
  Open(log, kFinalPage);
  wizard_->ShowProgressPage(kPerformingUninstallText);
  const HWND control = GetDlgItem(window_, DW_WIZARD_PROGRESS_LINE);
  std::string text = "Removing File:\r\nC:\\Program Files\\Demo Writer\\Samples\\Letters\\" + std::string(120, 'x') +
                     "\\LETTER.DOC";
  FitPathText(control, text);
  // The shortened path keeps its drive and replaces the middle folders with "...".
  ASSERT_EQ(0u, text.find("Removing File:\r\nC:\\...\\"));
  const std::string line = text.substr(text.find('\n') + 1);
  EXPECT_LT(line.size(), 120u);
  const HDC dc = GetDC(control);
  // The line is measured in the font the control itself uses, as the fitting must do.
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
  ReleaseDC(control, dc);
  RECT bounds;
  GetWindowRect(control, &bounds);
  EXPECT_LT(size.cx, bounds.right - bounds.left);

  // A line that already fits is left unchanged.
  std::string fits = "Removing File:\r\nC:\\APP\\A.EXE";
  FitPathText(control, fits);
  EXPECT_EQ("Removing File:\r\nC:\\APP\\A.EXE", fits);
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterMainWindowClass(GetModuleHandleA(nullptr)); }
  // Destroys the main window and drains the queue, so no message from one test reaches the next.
  void TearDown() override {
    if (const HWND main = run_.windows.main.Handle()) DestroyWindow(main);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

  DellwynRun run_;
};

TEST_F(MainWindowTest, TheBackgroundRunsFromBlueToBlack) {
  // Placed whole on the screen: a maximized window may reach past its bottom edge.
  const HWND main = run_.windows.main.Create(GetModuleHandleA(nullptr), GradientColours{}, false);
  ASSERT_NE(nullptr, main);
  SetWindowPos(main, HWND_TOP, 20, 20, 400, 300, SWP_SHOWWINDOW);
  Settle();
  RECT client;
  GetClientRect(main, &client);
  // More than 96 rows ensures that every band gets at least one row, so the top row is band 0 and
  // the bottom row the last band.
  ASSERT_GT(client.bottom, 96);
  EXPECT_EQ(RGB(0, 0, 255), ScreenPixel(main, client.right / 2, 0));
  EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(main, client.right / 2, client.bottom - 1));
  char caption[8] = "";
  GetWindowTextA(main, caption, sizeof caption);
  // The main window's caption is a single space.
  EXPECT_STREQ(" ", caption);
}

TEST_F(MainWindowTest, AWaitLastsItsTimeAndKeepsWindowsAnswering) {
  const HWND main = run_.windows.main.Create(GetModuleHandleA(nullptr), GradientColours{}, false);
  ASSERT_NE(nullptr, main);
  // A message posted during the wait is handled before the wait ends.
  const HWND other = CreateWindowExA(0, "STATIC", "before", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The timer fires at 100 ms, well inside the 300 ms wait, so the wait must dispatch it.
  SetTimer(other, 1, 100, RenameOnTimer);
  const auto start = std::chrono::steady_clock::now();
  run_.progress.PumpMessages(300);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The background window's timer has a resolution of the system's timer step.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 280);
  char text[16] = "";
  GetWindowTextA(other, text, sizeof text);
  EXPECT_STREQ("during", text);
  // The wait state is cleared once the pump returns.
  EXPECT_FALSE(run_.windows.main.Waiting());
  DestroyWindow(other);

  // With no time it only empties the queue.
  PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
  // A wait of 0 dispatches what is queued and returns, which leaves nothing queued behind.
  run_.progress.PumpMessages(0);
  MSG left;
  EXPECT_FALSE(PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE));
}

TEST(LoadingWindow, TheBarOfAnEmptyLogStaysEmpty) {
  DellwynRun run;
  LoadingWindow& loading = run.windows.loading;
  const HWND window = loading.CreateModeless(nullptr);
  ASSERT_NE(nullptr, window);
  RECT bar = ControlRect(window, DW_LOADING_BAR);
  InflateRect(&bar, -1, -1);
  const int middle = (bar.top + bar.bottom) / 2;

  // Size 0 must leave the bar empty and not divide by zero.
  loading.SetPosition(0, 0);
  InvalidateRect(window, nullptr, TRUE);
  Settle();
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ScreenPixel(window, bar.left + 2, middle));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ScreenPixel(window, bar.right - 2, middle));

  // Half done fills the left side in navy, while the right end stays the dialog's face colour.
  loading.SetPosition(500, 1000);
  InvalidateRect(window, nullptr, TRUE);
  Settle();
  EXPECT_EQ(kNavy, ScreenPixel(window, bar.left + 2, middle));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ScreenPixel(window, bar.right - 2, middle));

  char text[128] = "";
  GetDlgItemTextA(window, DW_LOADING_TEXT, text, sizeof text);
  EXPECT_STREQ("Initializing Marlet Uninstall Wizard...", text);
  GetWindowTextA(window, text, sizeof text);
  EXPECT_STREQ("Uninstall", text);
  // Cancel only raises the flag; the window stays.
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(run.state.results.CancelRequested);
  EXPECT_TRUE(IsWindow(window));
  loading.Destroy();
}

// A pixel as the window has painted it, before the window system shows it on the screen.
COLORREF WindowPixel(HWND window, int x, int y) {
  const HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

// The reader pumps no messages while it reads: the bar must be painted by the redraw itself.
TEST(LoadingWindow, TheBarMovesAsTheReaderAdvancesWithoutAnyMessageDispatched) {
  DellwynRun run;
  LoadingWindow& loading = run.windows.loading;
  const HWND window = loading.CreateModeless(nullptr);
  ASSERT_NE(nullptr, window);
  ShowWindow(window, SW_SHOW);
  RECT bar = ControlRect(window, DW_LOADING_BAR);
  InflateRect(&bar, -1, -1);
  const int middle = (bar.top + bar.bottom) / 2;
  const int quarter = bar.left + (bar.right - bar.left) / 4;
  // The size is 4 × 16384; the reader's positions below are half of that and the whole of it.
  loading.SetPosition(0, 4 * 16384);
  InvalidateRect(window, nullptr, TRUE);
  Settle();
  ASSERT_EQ(GetSysColor(COLOR_BTNFACE), WindowPixel(window, quarter, middle));

  WindowReaderUi ui(nullptr, window, run.settings, run.actionLog, false);
  for (const unsigned long long position : {2 * 16384ULL, 4 * 16384ULL}) {
    // No Settle or message pump runs between these calls, so the quarter-point pixel turns navy
    // only if ShowLoadingProgress paints on its own.
    ui.ShowLoadingProgress(position, 4 * 16384);
    EXPECT_EQ(kNavy, WindowPixel(window, quarter, middle)) << position;
  }
  EXPECT_EQ(kNavy, WindowPixel(window, bar.right - 2, middle));
  loading.Destroy();
}

// Lines come faster than the page is redrawn, but whatever keeps the thread from painting
// shows the latest line first: the user sees what is being waited for.
TEST(ProgressLineBeforeAWait, TheLatestLineIsShownBeforeTheThreadWaits) {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string cmd = std::string(system) + "\\cmd.exe";
  DellwynRun context;
  struct Case {
    const char* wait;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"a program run", [&] {
         PageProgressView view(context.progress);
         Win32Processes(view).RunAndWait(cmd, "/c exit");
       }},
      {"a timed wait", [&] { context.progress.PumpMessages(20); }},
      {"a program-manager conversation", [&] {
         PageProgressView view(context.progress);
         Win32DdeClient dde(view);
         ASSERT_TRUE(dde.Initialize());
         // The server name answers nothing, so the conversation fails, but only after the thread
         // has waited for it.
         dde.Connect("DELLWYNNOSUCHSERVER", "NOTOPIC");
       }},
  };
  for (const Case& c : cases) {
    testing_support::ProgressPageStandIn page(context);
    const std::string latest = page.HoldBackALine();
    ASSERT_FALSE(latest.empty()) << c.wait << ": every line was shown at once";
    c.run();
    EXPECT_EQ(latest, page.Shown()) << c.wait;
  }
}

// A run of the page's processes.
void RunAndWait(const std::string& program, const std::string& arguments) {
  DellwynRun run;
  PageProgressView view(run.progress);
  Win32Processes(view).RunAndWait(program, arguments);
}

TEST(RunAndWait, WaitsForTheProgramAndPassesOverOneThatDoesNotExist) {
  // A program that cannot be started must return without stopping the test.
  RunAndWait("C:\\no such directory\\NOPROGRAM.EXE", "/quiet");
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string marker = std::string(temp) + "dellwyn-run-and-wait-" + std::to_string(GetCurrentProcessId());
  DeleteFileA(marker.c_str());
  char cmd[MAX_PATH];
  GetSystemDirectoryA(cmd, MAX_PATH);
  // The program's command line is "\"program\" arguments": cmd.exe writes the marker and ends.
  RunAndWait(std::string(cmd) + "\\cmd.exe", "/c echo done> \"" + marker + "\"");
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(marker.c_str()));
  DeleteFileA(marker.c_str());
}

// The program works in its own folder, not in the uninstaller's current one, and reads its
// arguments as written, quotes and all.
TEST(RunAndWait, RunsTheProgramInItsOwnFolderWithTheArgumentsAsWritten) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // The marker's name has spaces, so the quotes in the arguments must reach cmd.exe as written.
  const std::string marker = std::string(temp) + "dellwyn run folder " + std::to_string(GetCurrentProcessId());
  DeleteFileA(marker.c_str());
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  // The current folder must differ from the system folder; otherwise the "cd" output could not
  // tell the two apart.
  ASSERT_NE(0, lstrcmpiA(current, system));

  // "cd" writes cmd.exe's working folder, which should be the folder the program lives in.
  RunAndWait(std::string(system) + "\\cmd.exe", "/c cd> \"" + marker + "\"");

  HANDLE file = CreateFileA(marker.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  char folder[MAX_PATH + 4] = {};
  DWORD read = 0;
  ReadFile(file, folder, MAX_PATH, &read, nullptr);
  CloseHandle(file);
  DeleteFileA(marker.c_str());
  std::string written(folder, read);
  // Strips the line ending and any spaces that cmd.exe writes after the folder name.
  while (!written.empty() && (written.back() == '\r' || written.back() == '\n' || written.back() == ' ')) {
    written.pop_back();
  }
  EXPECT_EQ(0, lstrcmpiA(written.c_str(), system)) << written;
}

}  // namespace
}  // namespace dellwyn
