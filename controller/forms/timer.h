// A timer that calls OnTimer on the window thread every Interval milliseconds while enabled.
#pragma once

#include <functional>

#include "window.h"

namespace forms {

class Timer : public Window {
 public:
  Timer(std::string name, unsigned interval);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  // Runs OnTimer as a tick would.
  void Tick();

  std::function<void()> OnTimer;

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  unsigned interval_;
  bool enabled_ = false;
};

}  // namespace forms
