#include "application.h"

#include <commctrl.h>

#include "button.h"
#include "form.h"
#include "pause_win32.h"

namespace forms {
namespace {

Form* FormOf(HWND handle) {
  return dynamic_cast<Form*>(Window::FromHandle(GetAncestor(handle, GA_ROOT)));
}

void PumpForPause() { Application::Instance().ProcessMessages(); }

}  // namespace

Application& Application::Instance() {
  static Application application;
  return application;
}

void Application::Initialize() {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  LoadLibraryA("riched20.dll");
  // The sign link's Pause keeps this application's windows alive while it waits.
  signlink::SetPauseMessagePump(PumpForPause);
}

std::string Application::Title() const {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string title = path;
  const std::size_t slash = title.find_last_of("\\/");
  if (slash != std::string::npos) title = title.substr(slash + 1);
  const std::size_t dot = title.rfind('.');
  if (dot != std::string::npos) title = title.substr(0, dot);
  return title;
}

void Application::Run() {
  if (!mainForm_) return;
  mainForm_->Show();
  while (!terminated_) HandleMessage(true);
}

void Application::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  PostQuitMessage(0);
}

void Application::ProcessMessages() {
  while (HandleMessage(false)) {
  }
}

bool Application::HandleMessage(bool wait) {
  MSG msg;
  if (wait) {
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
      terminated_ = true;
      return false;
    }
  } else if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    return false;
  }
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return false;
  }
  if (PreviewKeyDown(msg)) return true;
  if (MoveFocusOnTab(msg)) return true;
  if (PreviewCharacter(msg)) return true;
  if (PressButtonOnEnter(msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return true;
}

// Forms with key preview see every key before the control that has the focus; a handler
// that clears the key keeps it from the control.
bool Application::PreviewKeyDown(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  Form* form = FormOf(msg.hwnd);
  if (!form || !form->KeyPreview() || !form->OnKeyDown) return false;
  WORD key = static_cast<WORD>(msg.wParam);
  Guard([&] { form->OnKeyDown(key, CurrentShiftState()); });
  return key == 0;
}

// Tab and Shift+Tab move the focus to the next or previous control in the tab order, unless
// the focused control takes Tab itself. This comes before the form's key preview turns the key
// into a character: a key that moves the focus makes no character for anyone.
bool Application::MoveFocusOnTab(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
  Form* form = FormOf(msg.hwnd);
  if (!form) return false;
  const LRESULT wants = SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
  if (wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
  const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  HWND next = GetNextDlgTabItem(form->Handle(), GetFocus(), back ? TRUE : FALSE);
  if (next) ::SetFocus(next);
  return true;
}

// The character a key makes passes the form's OnKeyPress before the control sees the key at
// all: some controls act on the key itself (a rich edit breaks the line on Enter as the key
// goes down), so a character the form discards takes its key with it.
bool Application::PreviewCharacter(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_CHAR) return false;
  Form* form = FormOf(msg.hwnd);
  if (!form || !form->KeyPreview() || !form->OnKeyPress) return false;
  if (msg.message == WM_CHAR) {
    char key = static_cast<char>(msg.wParam);
    Guard([&] { form->OnKeyPress(key); });
    if (key == 0) return true;
    msg.wParam = static_cast<unsigned char>(key);
    return false;
  }
  TranslateMessage(&msg);
  MSG character;
  if (!PeekMessageA(&character, msg.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
    DispatchMessageA(&msg);
    return true;
  }
  char typed = static_cast<char>(character.wParam);
  Guard([&] { form->OnKeyPress(typed); });
  if (typed == 0) return true;
  DispatchMessageA(&msg);
  character.wParam = static_cast<unsigned char>(typed);
  DispatchMessageA(&character);
  return true;
}

// Enter presses the focused button, or else the form's default button unless the focused
// control takes Enter itself.
bool Application::PressButtonOnEnter(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN) return false;
  Form* form = FormOf(msg.hwnd);
  if (!form) return false;
  const LRESULT wants = SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
  if (wants & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
  if (auto* focused = dynamic_cast<Button*>(Window::FromHandle(GetFocus()))) {
    focused->Click();
    return true;
  }
  if (form->DefaultButton()) {
    form->DefaultButton()->Click();
    return true;
  }
  return false;
}

void Application::FormActivated(Form& form) {
  if (activeForm_ == &form) return;
  activeForm_ = &form;
  form.Activated();
}

void Application::Guard(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void Application::ShowException(const std::exception& error) {
  HWND owner = GetActiveWindow();
  MessageBoxA(owner, error.what(), Title().c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace forms
