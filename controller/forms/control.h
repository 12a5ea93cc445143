// A child window of a form or of a container control. It takes its parent's font and
// paints on its parent's colour unless told otherwise.
#pragma once

#include <functional>
#include <string>

#include "window.h"

namespace forms {

// The extended style of a container: Tab and Shift+Tab go through the controls inside it in
// their turn (GetNextDlgTabItem enters it), as if they sat on the form itself.
const DWORD kHoldsControlsInTabOrder = WS_EX_CONTROLPARENT;

struct ControlParams {
  const char* className;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
};

class Control : public Window {
 public:
  Window& Parent() const { return parent_; }

  // The tooltip shown when the mouse rests on the control (after the application's hint
  // pause); an empty hint shows nothing.
  void SetHint(const std::string& hint);
  const std::string& Hint() const { return hint_; }

 protected:
  // Offers a WM_CHAR to a key-press handler, which may change the character or clear it.
  // True when the handler cleared it: the control must not see it.
  static bool KeyPressSwallowed(const std::function<void(char&)>& handler, WPARAM& character);

 protected:
  Control(Window& parent, std::string name, const Bounds& bounds, const ControlParams& params);

 private:
  Window& parent_;
  std::string hint_;
  HWND tooltip_ = nullptr;
};

}  // namespace forms
