/*
 * Creates each control as a visible child window with its parent's font and colour, and gives all
 * concrete controls a shared tooltip and key-press handling.
 */
#include "control.h"

#include <commctrl.h>

#include "application.h"

namespace forms {

Control::Control(Window& parent, std::string name, const Bounds& bounds, const ControlParams& params)
    : Window(std::move(name), parent.Font(), parent.Color()), parent_(parent) {
  Create(params.exStyle, params.className, params.text, WS_CHILD | WS_VISIBLE | params.style, bounds,
         parent.Handle());
}

void Control::SetHint(const std::string& hint) {
  hint_ = hint;
  TOOLINFOA tool = {};
  // The tool is registered on the parent with the control's handle as its id; TTF_SUBCLASS lets
  // the tooltip watch the control's mouse messages itself.
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(Handle());
  tool.uId = reinterpret_cast<UINT_PTR>(Handle());
  // The text points into the member hint_, not the argument, so it stays valid after the call
  // returns.
  tool.lpszText = const_cast<char*>(hint_.c_str());
  // The tooltip window is created on the first hint only; each later hint just replaces its text.
  if (!tooltip_) {
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0,
                               0, 0, 0, GetAncestor(Handle(), GA_ROOT), nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, Application::Instance().HintPause());
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

bool Control::KeyPressSwallowed(const std::function<void(char&)>& handler, WPARAM& character) {
  if (!handler) return false;
  char key = static_cast<char>(character);
  Fire([&] { handler(key); });
  // Written back so a character the handler changed reaches the control; 0 means the key is
  // swallowed.
  character = static_cast<unsigned char>(key);
  return key == 0;
}

}  // namespace forms
