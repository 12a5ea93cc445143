/*
 * Wraps left-aligned STATIC text that measures itself again after each caption or font change and
 * paints on its parent's colour.
 */
#include "label.h"

namespace forms {

Label::Label(Window& parent, std::string name, int left, int top, const std::string& caption)
    : Control(parent, std::move(name), Bounds{left, top, 1, 1}, {"STATIC", caption, SS_LEFT | SS_NOPREFIX}) {
  AutoSize();
}

void Label::SetCaption(const std::string& caption) {
  SetText(caption);
  AutoSize();
}

void Label::SetFont(const FontSpec& font) {
  Window::SetFont(font);
  AutoSize();
}

void Label::AutoSize() {
  HDC dc = GetDC(Handle());
  // Measures with the font the control really uses, not the default font of the DC.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(Handle(), WM_GETFONT, 0, 0)));
  const std::string text = Text();
  RECT rect = {0, 0, 0, 0};
  // An empty caption is measured as one space, so the label keeps the height of one line.
  DrawTextA(dc, text.empty() ? " " : text.c_str(), -1, &rect, DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  Bounds bounds = GetBounds();
  bounds.width = rect.right - rect.left;
  bounds.height = rect.bottom - rect.top;
  SetBounds(bounds);
}

bool Label::HandleReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_CTLCOLORSTATIC) return false;
  result = PaintOnParentColor(*this, reinterpret_cast<HDC>(wParam), Font().color);
  return true;
}

}  // namespace forms
