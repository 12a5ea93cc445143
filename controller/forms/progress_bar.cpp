#include "progress_bar.h"

#include <commctrl.h>

namespace forms {

ProgressBar::ProgressBar(Window& parent, std::string name, const Bounds& bounds)
    : Control(parent, std::move(name), bounds, {PROGRESS_CLASSA, "", 0, WS_EX_STATICEDGE}) {
  SetMax(100);
}

int ProgressBar::Position() const { return position_; }

void ProgressBar::SetPosition(int position) {
  position_ = position;
  SendMessageA(Handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}
int ProgressBar::Max() const { return static_cast<int>(SendMessageA(Handle(), PBM_GETRANGE, FALSE, 0)); }
void ProgressBar::SetMax(int maximum) { SendMessageA(Handle(), PBM_SETRANGE32, 0, maximum); }
// The position counts every step, but the control is told (and redraws) at most every few
// tens of milliseconds: a sender that steps once a byte should spend its time sending, not
// painting.
void ProgressBar::StepBy(int delta) {
  position_ += delta;
  const DWORD now = GetTickCount();
  if (now - lastShown_ < kRedrawIntervalMs) return;
  lastShown_ = now;
  SendMessageA(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void ProgressBar::SetBarColor(COLORREF color) { SendMessageA(Handle(), PBM_SETBARCOLOR, 0, color); }

void ProgressBar::MoveInto(Window& newParent) {
  SetParent(Handle(), newParent.Handle());
  SetWindowLongA(Handle(), GWL_EXSTYLE, GetWindowLongA(Handle(), GWL_EXSTYLE) & ~WS_EX_STATICEDGE);
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

}  // namespace forms
