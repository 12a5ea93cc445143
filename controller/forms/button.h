// A push button.
#pragma once

#include <functional>

#include "control.h"

namespace forms {

class Button : public Control {
 public:
  Button(Window& parent, std::string name, const Bounds& bounds, const std::string& caption);
  // Runs OnClick as a press of the button would, also when it is hidden.
  void Click();
  std::function<void()> OnClick;

 protected:
  bool HandleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace forms
