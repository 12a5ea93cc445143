#include "panel.h"

namespace forms {
namespace {

const char* PanelClass() {
  static const char name[] = "TPanel";
  static bool registered = false;
  if (!registered) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
    registered = true;
  }
  return name;
}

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
    : Control(parent, std::move(name), bounds, {PanelClass(), "", WS_CLIPSIBLINGS}) {}

void Panel::SetBevels(Bevel outer, Bevel inner) {
  outer_ = outer;
  inner_ = inner;
  InvalidateRect(Handle(), nullptr, TRUE);
}

bool Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT rect;
      GetClientRect(Handle(), &rect);
      FillRect(reinterpret_cast<HDC>(wParam), &rect, BackgroundBrush());
      result = 1;
      return true;
    }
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
