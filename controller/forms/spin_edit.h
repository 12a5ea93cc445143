// A number field with up and down arrows, kept within its range.
#pragma once

#include "control.h"

namespace forms {

class SpinEdit : public Control {
 public:
  SpinEdit(Window& parent, std::string name, const Bounds& bounds, int minimum, int maximum);
  ~SpinEdit() override;
  int Value() const;
  void SetValue(int value);

 private:
  int minimum_;
  int maximum_;
  HWND upDown_ = nullptr;
};

}  // namespace forms
