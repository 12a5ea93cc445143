// A horizontal track bar with a tick per position, ticks below.
#pragma once

#include <functional>

#include "control.h"

namespace forms {

class TrackBar : public Control {
 public:
  TrackBar(Window& parent, std::string name, const Bounds& bounds, int minimum, int maximum, int position);
  int Position() const;
  void SetPosition(int position);
  int Min() const;
  int Max() const;
  std::function<void()> OnChange;

 protected:
  bool HandleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace forms
