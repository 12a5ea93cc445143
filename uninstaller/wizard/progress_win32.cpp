#include "progress_win32.h"

#include <vector>

#include "fit_path_text.h"
#include "run_state.h"
#include "system_lead_bytes_win32.h"
#include "windows_win32.h"

namespace dellwyn {
namespace {

// The progress page is redrawn at most this often while lines come in.
constexpr DWORD kProgressRepaintInterval = 30;
// Waiting messages (the Cancel button, the animation's timer) are taken at most this often
// while lines come in: a look at the queue is a call to the window system, which costs about
// as much as checking a small file, and the lines come one per file.
constexpr DWORD kPumpInterval = 10;

struct ProgressLine {
  std::string latest;       // the text control 1007 should show, before fitting and "\r\n\r\n"
  ProgressLineFit fit = kWholeLine;
  bool pending = false;     // `latest` has not been shown yet
  bool shownOnce = false;
  DWORD lastShownAt = 0;
  bool pumpedOnce = false;
  DWORD lastPumpedAt = 0;
};

ProgressLine& Line() {
  static ProgressLine line;
  return line;
}

ProgressCount& Bar() {
  static ProgressCount bar;
  return bar;
}

// The controls of the progress page, looked up once per page.
struct PageControls {
  HWND page = nullptr;
  HWND line = nullptr;
  HWND bar = nullptr;
};

const PageControls& ControlsOf(HWND page) {
  static PageControls controls;
  if (controls.page != page) controls = {page, GetDlgItem(page, kProgressLineId), GetDlgItem(page, kProgressBarId)};
  return controls;
}

std::string ControlText(HWND control) {
  std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1);
  const int length = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
  return std::string(text.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

// One message off the queue, through the wizard's keyboard handling. False when none waits.
bool DispatchOne() {
  MSG message;
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    // The end of the run is for the main loop to see.
    PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  const HWND wizard = Windows().wizard;
  if (wizard && IsWindow(wizard) && IsDialogMessageA(wizard, &message)) return true;
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return true;
}

void DispatchWaiting() {
  while (DispatchOne()) {
  }
}

}  // namespace

void FlushProgressText() {
  ProgressLine& line = Line();
  const HWND page = Windows().wizard;
  if (!page || !IsWindow(page)) return;
  const PageControls& controls = ControlsOf(page);
  if (line.pending) {
    if (const HWND control = controls.line) {
      std::string text = line.latest;
      if (line.fit == kFitPathLine) FitPathText(control, text);
      text.insert(0, "\r\n\r\n");
      if (ControlText(control) != text) SetWindowTextA(control, text.c_str());
    }
    line.pending = false;
  }
  if (const HWND bar = controls.bar) {
    RECT area;
    GetWindowRect(bar, &area);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&area), 2);
    InvalidateRect(page, &area, FALSE);
  }
  UpdateWindow(page);
  line.shownOnce = true;
  line.lastShownAt = GetTickCount();
}

void StartProgressBar(long total) { Bar() = ProgressCount{0, total}; }

void AdvanceProgressBar() { ++Bar().done; }

const ProgressCount& ProgressBarCount() { return Bar(); }

void ShowProgressText(const std::optional<std::string>& text, ProgressLineFit fit) {
  ProgressLine& line = Line();
  if (Windows().wizard) {
    if (text) {
      line.latest = *text;
      line.fit = fit;
      line.pending = true;
    }
    if (!line.shownOnce || GetTickCount() - line.lastShownAt >= kProgressRepaintInterval) FlushProgressText();
  }
  const DWORD now = GetTickCount();
  if (!line.pumpedOnce || now - line.lastPumpedAt >= kPumpInterval) {
    line.pumpedOnce = true;
    line.lastPumpedAt = now;
    PumpMessages(0);
  }
}

void PumpMessages(unsigned milliseconds) {
  if (milliseconds == 0) {
    DispatchWaiting();
    return;
  }
  FlushProgressText();
  const HWND main = Windows().main;
  if (!main || !IsWindow(main)) {
    Sleep(milliseconds);
    DispatchWaiting();
    return;
  }
  RunState& state = Run();
  state.Waiting = true;
  SetTimer(main, kWaitTimerId, milliseconds, nullptr);
  for (;;) {
    DispatchWaiting();
    if (!state.Waiting) break;
    WaitMessage();
  }
  KillTimer(main, kWaitTimerId);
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

void PageProgressView::ShowFittedLine(const std::string& text) { ShowProgressText(text, kFitPathLine); }

void PageProgressView::ShowHeldBackLine() { FlushProgressText(); }

}  // namespace dellwyn
