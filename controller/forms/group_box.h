// A framed group with a caption in its own colour; a container for the controls inside.
#pragma once

#include "control.h"

namespace forms {

class GroupBox : public Control {
 public:
  GroupBox(Window& parent, std::string name, const Bounds& bounds, const std::string& caption);

 protected:
  bool HandleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// A line along the bottom of its bounds.
class BevelLine : public Control {
 public:
  BevelLine(Window& parent, std::string name, const Bounds& bounds);
};

}  // namespace forms
