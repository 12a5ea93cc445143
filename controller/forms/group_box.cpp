/*
 * Builds a group box as a BUTTON-class control that brings its inner controls into the form's tab
 * order and paints on the parent's colour, and an etched horizontal STATIC line.
 */
#include "group_box.h"

namespace forms {

GroupBox::GroupBox(Window& parent, std::string name, const Bounds& bounds, const std::string& caption)
    : Control(parent, std::move(name), bounds,
              {"BUTTON", caption, BS_GROUPBOX | WS_CLIPSIBLINGS, kHoldsControlsInTabOrder}) {}

bool GroupBox::HandleReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_CTLCOLORSTATIC && message != WM_CTLCOLORBTN) return false;
  // Static and button colour messages both land here, so the caption draws on the parent's colour
  // either way.
  result = PaintOnParentColor(*this, reinterpret_cast<HDC>(wParam), Font().color);
  return true;
}

bool GroupBox::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  // The frame draws only its line and caption; the inside shows the group's colour.
  if (message != WM_ERASEBKGND) return false;
  result = EraseWithColor(wParam);
  return true;
}

BevelLine::BevelLine(Window& parent, std::string name, const Bounds& bounds)
    : Control(parent, std::move(name), Bounds{bounds.left, bounds.top + bounds.height - 2, bounds.width, 2},
              {"STATIC", "", SS_ETCHEDHORZ}) {}

}  // namespace forms
