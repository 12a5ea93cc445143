// Static text that sizes itself to its text (several lines when the text has line breaks).
#pragma once

#include "control.h"

namespace forms {

class Label : public Control {
 public:
  Label(Window& parent, std::string name, int left, int top, const std::string& caption);
  void SetCaption(const std::string& caption);
  void SetFont(const FontSpec& font) override;

 protected:
  bool HandleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void AutoSize();
};

}  // namespace forms
