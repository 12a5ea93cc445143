/*
 * Creates the controller's windows once for the whole test program and drives them from the
 * calling thread. PumpFor runs the forms application's message loop for a while, and every other
 * helper relies on it. PressKey posts key messages straight to a control with a forged Ctrl state,
 * TypeText posts characters, and PressKeysAsUser goes through SendInput so keys travel the real
 * input queue. Each helper pumps only this thread's queue, so it must run on the thread that owns
 * the windows.
 */
#include "korvel_windows.h"

namespace testing_support {

const KorvelWindows& Windows() {
  // A function-local static is built once, on the first call, so the windows are shown and pumped
  // for 100 ms before any test reads them.
  static const KorvelWindows windows = [] {
    const KorvelWindows created = CreateKorvelWindows();
    created.mainWindow.Show();
    PumpFor(100);
    return created;
  }();
  return windows;
}

TForm1& MainWindow() { return Windows().mainWindow; }

void PumpFor(int milliseconds) {
  const DWORD start = GetTickCount();
  do {
    forms::Application::Instance().ProcessMessages();
    Sleep(5);
  } while (static_cast<int>(GetTickCount() - start) < milliseconds);
}

namespace {

void SetCtrl(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  // 0x80 is the "down" bit of a key-state byte.
  keys[VK_CONTROL] = down ? 0x80 : 0;
  keys[VK_LCONTROL] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

}  // namespace

void PressKey(HWND control, WORD virtualKey, bool ctrl) {
  SetCtrl(ctrl);
  const UINT scan = MapVirtualKeyA(virtualKey, 0);
  PostMessageA(control, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
  PumpFor(30);  // TranslateMessage turns the key into its character here
  // 0xC0000000 sets bit 30 (key was down) and bit 31 (being released).
  PostMessageA(control, WM_KEYUP, virtualKey, 1 | (scan << 16) | 0xC0000000u);
  PumpFor(30);
  SetCtrl(false);
}

void TypeText(HWND control, const std::string& text) {
  // The cast keeps characters above 127 from becoming negative WPARAMs.
  for (char c : text) PostMessageA(control, WM_CHAR, static_cast<unsigned char>(c), 1);
  PumpFor(50);
}

bool PressKeysAsUser(const std::vector<WORD>& keys) {
  std::vector<INPUT> inputs;
  auto add = [&inputs](WORD key, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, 0));
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  for (WORD key : keys) add(key, 0);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) add(*key, KEYEVENTF_KEYUP);
  const UINT taken = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // SendInput reports how many inputs it inserted, so a shortfall means input was blocked.
  if (taken != inputs.size()) return false;
  // Keys wait in this thread's input queue until the loop takes them; the characters they
  // make are posted behind them.
  const DWORD generousBound = 10000;
  const DWORD start = GetTickCount();
  for (;;) {
    forms::Application::Instance().ProcessMessages();
    // The high word lists the kinds of message still queued, so zero means no key or posted
    // message is left.
    if (HIWORD(GetQueueStatus(QS_KEY | QS_POSTMESSAGE)) == 0) return true;
    if (GetTickCount() - start > generousBound) return false;
    Sleep(5);
  }
}

}  // namespace testing_support
