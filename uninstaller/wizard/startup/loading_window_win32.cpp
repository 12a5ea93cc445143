/*
 * The dialog shown while the log is read, and the painting of its bar. The reader's position
 * reaches the window as kSetLoadingPosition, whose lParam points to a LoadingPosition.
 * OnOwnMessage stores it, and OnPaint draws it. LoadingFill decides how wide the navy part is, and
 * the rest is drawn in the button face colour. Storing a position does not repaint; the sender
 * must invalidate the bar's area.
 */
#include "wizard/startup/loading_window_win32.h"

#include "text/message_ids.h"
#include "wizard/windows/core/window_drawing.h"

namespace dellwyn {
namespace {

constexpr char kProductName[] = "Marlet Uninstall";
constexpr COLORREF kNavy = RGB(0, 0, 127);

// The reader's position, sent to the window with a pointer to a LoadingPosition.
constexpr UINT kSetLoadingPosition = WM_APP + 1;
// Holds a byte offset in the log file and the file's whole size.
struct LoadingPosition {
  unsigned long long position = 0;
  unsigned long long size = 0;
};

}  // namespace

bool LoadingWindow::OnInit() {
  SetWindowTextA(Window(), MessageText(kUninstallCaption, 256).c_str());
  SetControlTexts({{IDCANCEL, kCancelButton}});
  SetItemText(DW_LOADING_TEXT, MessageText(kInitializingText, 256) + kProductName +
                                  MessageText(kWizardEllipsisText, 256));
  CentreOnScreen();
  return true;
}

void LoadingWindow::OnCommand(int code, int control) {
  // The window stays; the reader stops at its next look at the flag.
  if (code == BN_CLICKED && control == IDCANCEL) RequestCancel();
}

void LoadingWindow::OnPaint(HDC dc) {
  RECT bar = ItemRect(DW_LOADING_BAR);
  // The bar is drawn one pixel inside the control's rectangle.
  InflateRect(&bar, -1, -1);
  PaintLoadingBar(dc, bar, position_, size_);
}

void LoadingWindow::SetPosition(unsigned long long position, unsigned long long size) {
  position_ = position;
  size_ = size;
}

bool LoadingWindow::OnOwnMessage(UINT message, WPARAM, LPARAM lParam) {
  // Any other message returns false and is left to the dialog's own handling.
  if (message != kSetLoadingPosition) return false;
  const auto* loading = reinterpret_cast<const LoadingPosition*>(lParam);
  SetPosition(loading->position, loading->size);
  return true;
}

void SetLoadingPosition(HWND loading, unsigned long long position, unsigned long long size) {
  const LoadingPosition sent{position, size};
  // SendMessageA returns only after the window has handled the message, so the pointer to this
  // local stays valid while it is read.
  SendMessageA(loading, kSetLoadingPosition, 0, reinterpret_cast<LPARAM>(&sent));
}

void PaintLoadingBar(HDC dc, const RECT& bar, unsigned long long position, unsigned long long size) {
  const int filled = LoadingFill(bar.right - bar.left, position, size);
  const RECT done{bar.left, bar.top, bar.left + filled, bar.bottom};
  const RECT rest{bar.left + filled, bar.top, bar.right, bar.bottom};
  const HBRUSH navy = CreateSolidBrush(kNavy);
  // With nothing read yet, filled is 0 and only the rest is painted.
  if (filled > 0) FillRect(dc, &done, navy);
  // The brush is created anew on each paint and deleted once used.
  DeleteObject(navy);
  // A brush from GetSysColorBrush belongs to the system and is not deleted.
  FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = bar;
  DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
}

}  // namespace dellwyn
