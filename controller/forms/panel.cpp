#include "panel.h"

namespace forms {
namespace {

UINT EdgeOf(Bevel outer, Bevel inner) {
  UINT edge = 0;
  if (outer == Bevel::Raised) edge |= BDR_RAISEDOUTER;
  if (outer == Bevel::Lowered) edge |= BDR_SUNKENOUTER;
  if (inner == Bevel::Raised) edge |= BDR_RAISEDINNER;
  if (inner == Bevel::Lowered) edge |= BDR_SUNKENINNER;
  return edge;
}

}  // namespace

Panel::Panel(Window& parent, std::string name, const Bounds& bounds)
    : Control(parent, std::move(name), bounds,
              {PlainWindowClass("TPanel"), "", WS_CLIPSIBLINGS, kHoldsControlsInTabOrder}) {}

void Panel::SetBevels(Bevel outer, Bevel inner) {
  outer_ = outer;
  inner_ = inner;
  InvalidateRect(Handle(), nullptr, TRUE);
}

bool Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_ERASEBKGND:
      result = EraseWithColor(wParam);
      return true;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Handle(), &paint);
      RECT rect;
      GetClientRect(Handle(), &rect);
      const UINT edge = EdgeOf(outer_, inner_);
      if (edge) DrawEdge(dc, &rect, edge, BF_RECT);
      EndPaint(Handle(), &paint);
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace forms
