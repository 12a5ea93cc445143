// A progress bar whose range each operation sets.
#pragma once

#include "control.h"

namespace forms {

class ProgressBar : public Control {
 public:
  ProgressBar(Window& parent, std::string name, const Bounds& bounds);
  int Position() const;
  void SetPosition(int position);
  int Max() const;
  void SetMax(int maximum);
  void StepBy(int delta);
  void SetBarColor(COLORREF color);
  // Moves the bar into another window (e.g. a status bar panel), without its sunken edge.
  void MoveInto(Window& newParent);

 private:
  static const DWORD kRedrawIntervalMs = 40;
  int position_ = 0;
  DWORD lastShown_ = 0;
};

}  // namespace forms
