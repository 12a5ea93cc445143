#include "status_bar.h"

#include <commctrl.h>

namespace forms {

StatusBar::StatusBar(Window& parent, std::string name, const std::vector<int>& panelWidths)
    : Control(parent, std::move(name), Bounds{0, 0, 0, 0}, {STATUSCLASSNAMEA, "", CCS_BOTTOM}),
      ownerDrawn_(panelWidths.size(), false) {
  std::vector<int> rightEdges;
  int right = 0;
  for (std::size_t i = 0; i < panelWidths.size(); ++i) {
    right += panelWidths[i];
    rightEdges.push_back(i + 1 == panelWidths.size() ? -1 : right);  // the last one takes the rest
  }
  SendMessageA(Handle(), SB_SETPARTS, rightEdges.size(), reinterpret_cast<LPARAM>(rightEdges.data()));
}

std::string StatusBar::PanelText(int panel) const {
  if (ownerDrawn_[static_cast<std::size_t>(panel)]) return "";
  const LRESULT length = LOWORD(SendMessageA(Handle(), SB_GETTEXTLENGTHA, static_cast<WPARAM>(panel), 0));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(Handle(), SB_GETTEXTA, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void StatusBar::SetPanelText(int panel, const std::string& text) {
  SendMessageA(Handle(), SB_SETTEXTA, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(text.c_str()));
}

void StatusBar::SetPanelOwnerDrawn(int panel) {
  ownerDrawn_[static_cast<std::size_t>(panel)] = true;
  SendMessageA(Handle(), SB_SETTEXTA, static_cast<WPARAM>(panel) | SBT_OWNERDRAW, 0);
}

RECT StatusBar::PanelRect(int panel) const {
  RECT rect = {};
  SendMessageA(Handle(), SB_GETRECT, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&rect));
  return rect;
}

bool StatusBar::HandleReflected(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message != WM_DRAWITEM) return false;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  const int panel = static_cast<int>(item->itemID);
  const RECT rect = item->rcItem;
  if (OnDrawPanel) Fire([&] { OnDrawPanel(panel, rect); });
  result = TRUE;
  return true;
}

}  // namespace forms
