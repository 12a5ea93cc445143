#include "spin_edit.h"

#include <commctrl.h>

#include <cstdlib>

namespace forms {

SpinEdit::SpinEdit(Window& parent, std::string name, const Bounds& bounds, int minimum, int maximum)
    : Control(parent, std::move(name), bounds, {"EDIT", "0", ES_NUMBER | ES_LEFT | WS_TABSTOP, WS_EX_CLIENTEDGE}),
      minimum_(minimum),
      maximum_(maximum) {
  upDown_ = CreateWindowExA(0, UPDOWN_CLASSA, "",
                            WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                            0, 0, 0, 0, parent.Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(upDown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0);
  SendMessageA(upDown_, UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
  SetValue(minimum);
}

SpinEdit::~SpinEdit() {
  if (upDown_ && IsWindow(upDown_)) DestroyWindow(upDown_);
}

// A typed value outside the range counts as the nearest end of it.
int SpinEdit::Value() const {
  const long typed = std::strtol(Text().c_str(), nullptr, 10);
  if (typed < minimum_) return minimum_;
  if (typed > maximum_) return maximum_;
  return static_cast<int>(typed);
}

void SpinEdit::SetValue(int value) { SendMessageA(upDown_, UDM_SETPOS32, 0, value); }

}  // namespace forms
