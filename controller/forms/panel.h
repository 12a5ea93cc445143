// A plain container with a coloured background and optional raised or lowered bevels.
#pragma once

#include "control.h"

namespace forms {

enum class Bevel { None, Raised, Lowered };

class Panel : public Control {
 public:
  Panel(Window& parent, std::string name, const Bounds& bounds);
  void SetBevels(Bevel outer, Bevel inner);

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  Bevel outer_ = Bevel::Raised;
  Bevel inner_ = Bevel::None;
};

}  // namespace forms
