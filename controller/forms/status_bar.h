// A status bar along the bottom of its form, with panels of fixed widths; a panel may be
// owner-drawn, in which case OnDrawPanel paints it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "control.h"

namespace forms {

class StatusBar : public Control {
 public:
  StatusBar(Window& parent, std::string name, const std::vector<int>& panelWidths);
  int PanelCount() const { return static_cast<int>(ownerDrawn_.size()); }
  std::string PanelText(int panel) const;
  void SetPanelText(int panel, const std::string& text);
  void SetPanelOwnerDrawn(int panel);
  RECT PanelRect(int panel) const;

  std::function<void(int panel, const RECT& rect)> OnDrawPanel;

 protected:
  bool HandleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  std::vector<bool> ownerDrawn_;
};

}  // namespace forms
