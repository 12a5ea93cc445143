/*
 * Wraps a standard push button: a BN_CLICKED reflected back from the parent runs OnClick through
 * Fire, and its background is painted on the parent's colour; other reflected messages stay
 * unhandled.
 */
#include "button.h"

namespace forms {

Button::Button(Window& parent, std::string name, const Bounds& bounds, const std::string& caption)
    : Control(parent, std::move(name), bounds, {"BUTTON", caption, BS_PUSHBUTTON | WS_TABSTOP}) {}

void Button::Click() { Fire(OnClick); }

bool Button::HandleReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    Click();
    result = 0;
    return true;
  }
  if (message == WM_CTLCOLORBTN) {
    result = PaintOnParentColor(*this, reinterpret_cast<HDC>(wParam), Font().color);
    return true;
  }
  return false;
}

}  // namespace forms
