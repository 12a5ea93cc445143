/*
 * Runs the small window shown while the log is read. SetLoadingPosition stores the reader's place
 * in one shared record, and OnPaint paints the bar from that record. Cancel, like a failing
 * handler, calls CancelRun but leaves the window open. CloseLoadingWindow destroys the window
 * through the run's window table and clears its handle.
 */
#include "loading_window_win32.h"

#include "log_reader_ui_win32.h"
#include "message_ids.h"
#include "messages_win32.h"
#include "run_state.h"
#include "window_drawing.h"
#include "windows_win32.h"

namespace dellwyn {
namespace {

constexpr char kProductName[] = "Marlet Uninstall";
constexpr COLORREF kNavy = RGB(0, 0, 127);

struct LoadingPosition {
  unsigned long long position = 0;
  unsigned long long size = 0;
};

// A function-local static, made on first use and shared by SetLoadingPosition and OnPaint.
LoadingPosition& Loading() {
  static LoadingPosition loading;
  return loading;
}

}  // namespace

bool ProgressDlg::OnInit() {
  SetUpDialog(Window());
  SetWindowTextA(Window(), MessageText(kUninstallCaption, 256).c_str());
  SetControlTexts(Window(), {{IDCANCEL, kCancelButton}});
  SetItemText(DW_LOADING_TEXT, MessageText(kInitializingText, 256) + kProductName +
                                  MessageText(kWizardEllipsisText, 256));
  CentreOnScreen();
  return true;
}

void ProgressDlg::OnCommand(int code, int control) {
  // The window stays; the reader stops at its next look at the flag.
  if (code == BN_CLICKED && control == IDCANCEL) CancelRun();
}

void ProgressDlg::OnPaint(HDC dc) {
  RECT bar = ItemRect(kLoadingBarId);
  // Shrinks the control's rectangle by one pixel on each side, so a 200-pixel control gives a
  // 198-pixel bar.
  InflateRect(&bar, -1, -1);
  PaintLoadingBar(dc, bar, Loading().position, Loading().size);
}

void SetLoadingPosition(unsigned long long position, unsigned long long size) {
  Loading() = LoadingPosition{position, size};
}

void PaintLoadingBar(HDC dc, const RECT& bar, unsigned long long position, unsigned long long size) {
  const int filled = LoadingFill(bar.right - bar.left, position, size);
  const RECT done{bar.left, bar.top, bar.left + filled, bar.bottom};
  const RECT rest{bar.left + filled, bar.top, bar.right, bar.bottom};
  // Made afresh on each paint and deleted after use; the system colour brush below is shared and
  // not deleted.
  const HBRUSH navy = CreateSolidBrush(kNavy);
  if (filled > 0) FillRect(dc, &done, navy);
  DeleteObject(navy);
  FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
  // DrawEdge takes a non-const rectangle, so it gets a copy of the const bar.
  RECT edge = bar;
  DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
}

void CloseLoadingWindow() {
  HWND& loading = Windows().loading;
  // IsWindow keeps a handle that is already gone from being destroyed again; the handle is cleared
  // either way.
  if (loading && IsWindow(loading)) DestroyWindow(loading);
  loading = nullptr;
}

}  // namespace dellwyn
