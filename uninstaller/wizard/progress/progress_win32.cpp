#include "wizard/progress/progress_win32.h"

#include <vector>

#include "text/fit_path_text.h"
#include "engine/system/system_lead_bytes_win32.h"

namespace dellwyn {
namespace {

// The progress page is redrawn at most this often while lines come in.
constexpr DWORD kProgressRepaintInterval = 30;
// Waiting messages (the Cancel button, the animation's timer) are taken at most this often
// while lines come in: a look at the queue is a call to the window system, which costs about
// as much as checking a small file, and the lines come one per file.
constexpr DWORD kPumpInterval = 10;

std::string TextOf(HWND control) {
  std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1);
  const int length = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
  return std::string(text.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace

const ProgressPage::Controls& ProgressPage::ControlsOf(HWND page) {
  if (controls_.page != page) controls_ = {page, GetDlgItem(page, DW_WIZARD_PROGRESS_LINE), GetDlgItem(page, DW_WIZARD_BAR_AREA)};
  return controls_;
}

// One message off the queue, through the wizard's keyboard handling. False when none waits.
bool ProgressPage::DispatchOne() {
  MSG message;
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    // The end of the run is for the main loop to see.
    PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  const HWND wizard = windows_.wizard;
  if (wizard && IsWindow(wizard) && IsDialogMessageA(wizard, &message)) return true;
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return true;
}

void ProgressPage::DispatchWaiting() {
  while (DispatchOne()) {
  }
}

void ProgressPage::Flush() {
  const HWND page = windows_.wizard;
  if (!page || !IsWindow(page)) return;
  const Controls& controls = ControlsOf(page);
  if (line_.pending) {
    if (const HWND control = controls.line) {
      std::string text = line_.latest;
      if (line_.fit == kFitPathLine) FitPathText(control, text);
      text.insert(0, "\r\n\r\n");
      if (TextOf(control) != text) SetWindowTextA(control, text.c_str());
    }
    line_.pending = false;
  }
  if (const HWND bar = controls.bar) {
    RECT area;
    GetWindowRect(bar, &area);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&area), 2);
    InvalidateRect(page, &area, FALSE);
  }
  UpdateWindow(page);
  line_.shownOnce = true;
  line_.lastShownAt = GetTickCount();
}

void ProgressPage::ShowText(const std::optional<std::string>& text, ProgressLineFit fit) {
  if (windows_.wizard) {
    if (text) {
      line_.latest = *text;
      line_.fit = fit;
      line_.pending = true;
    }
    if (!line_.shownOnce || GetTickCount() - line_.lastShownAt >= kProgressRepaintInterval) Flush();
  }
  const DWORD now = GetTickCount();
  if (!line_.pumpedOnce || now - line_.lastPumpedAt >= kPumpInterval) {
    line_.pumpedOnce = true;
    line_.lastPumpedAt = now;
    PumpMessages(0);
  }
}

void ProgressPage::PumpMessages(unsigned milliseconds) {
  if (milliseconds == 0) {
    DispatchWaiting();
    return;
  }
  Flush();
  const HWND main = windows_.main.Handle();
  if (!main || !IsWindow(main)) {
    Sleep(milliseconds);
    DispatchWaiting();
    return;
  }
  windows_.main.Wait(milliseconds, [this] { DispatchWaiting(); });
}

void FitPathText(HWND control, std::string& text) {
  if (!control) return;
  RECT bounds;
  GetWindowRect(control, &bounds);
  const HDC dc = GetDC(control);
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  FitPathText(text, bounds.right - bounds.left, [dc](const std::string& line) {
    SIZE size{};
    GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
    return static_cast<int>(size.cx);
  }, SystemLeadBytes());
  if (previous) SelectObject(dc, previous);
  ReleaseDC(control, dc);
}

void PageProgressView::ShowFittedLine(const std::string& text) { page_.ShowText(text, kFitPathLine); }

void PageProgressView::ShowHeldBackLine() { page_.Flush(); }

}  // namespace dellwyn
