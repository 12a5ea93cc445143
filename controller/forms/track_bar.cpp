/*
 * Wraps the common-controls track bar. The constructor sets its range and ticks through messages,
 * and notifications the parent receives come back through HandleReflected: scrolling fires
 * OnChange, and colour requests paint it on the parent's background.
 */
#include "track_bar.h"

#include <commctrl.h>

namespace forms {

TrackBar::TrackBar(Window& parent, std::string name, const Bounds& bounds, int minimum, int maximum, int position)
    : Control(parent, std::move(name), bounds, {TRACKBAR_CLASSA, "", TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | WS_TABSTOP}) {
  // MAKELPARAM packs each bound into 16 bits, so both bounds must fit in that range.
  SendMessageA(Handle(), TBM_SETRANGE, FALSE, MAKELPARAM(minimum, maximum));
  // A frequency of 1 puts a tick at every position, as TBS_AUTOTICKS draws them.
  SendMessageA(Handle(), TBM_SETTICFREQ, 1, 0);
  SetPosition(position);
}

int TrackBar::Position() const { return static_cast<int>(SendMessageA(Handle(), TBM_GETPOS, 0, 0)); }
// TRUE redraws the thumb at once.
void TrackBar::SetPosition(int position) { SendMessageA(Handle(), TBM_SETPOS, TRUE, position); }
int TrackBar::Min() const { return static_cast<int>(SendMessageA(Handle(), TBM_GETRANGEMIN, 0, 0)); }
int TrackBar::Max() const { return static_cast<int>(SendMessageA(Handle(), TBM_GETRANGEMAX, 0, 0)); }

bool TrackBar::HandleReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message == WM_CTLCOLORSTATIC) {
    result = PaintOnParentColor(*this, reinterpret_cast<HDC>(wParam), Font().color);
    return true;
  }
  // Every WM_HSCROLL from the bar fires OnChange, whatever the scroll code in wParam, so a drag
  // calls it at each step.
  if (message == WM_HSCROLL) {
    Fire(OnChange);
    result = 0;
    return true;
  }
  return false;
}

}  // namespace forms
