#include "control.h"

namespace forms {

Control::Control(Window& parent, std::string name, const Bounds& bounds, const ControlParams& params)
    : Window(std::move(name), parent.Font(), parent.Color()), parent_(parent) {
  Create(params.exStyle, params.className, params.text, WS_CHILD | WS_VISIBLE | params.style, bounds,
         parent.Handle());
}

bool Control::KeyPressSwallowed(const std::function<void(char&)>& handler, WPARAM& character) {
  if (!handler) return false;
  char key = static_cast<char>(character);
  Fire([&] { handler(key); });
  character = static_cast<unsigned char>(key);
  return key == 0;
}

}  // namespace forms
