/*
 * Creates top-level windows of a plain registered class, sized by their outer or client dimensions
 * and centred on the screen, and runs their showing, modal loop and closing. ShowModal disables
 * every other visible, enabled form, pumps the application's messages until a modal result is set
 * or the application terminates, then enables those forms again. The message handler sends
 * WM_CLOSE to Close, reports activation to the Application, passes menu commands and owner-draw
 * requests to MenuItem and turns IDOK into a click on the default button.
 */
#include "form.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "application.h"
#include "button.h"
#include "main_menu.h"

namespace forms {
namespace {

// The same style pair feeds both window creation and AdjustWindowRectEx, so a requested client
// size comes out exact.
DWORD StyleOf(BorderStyle border) {
  switch (border) {
    case BorderStyle::Sizeable:
      return WS_OVERLAPPEDWINDOW;
    case BorderStyle::SizeableNoBoxes:
      return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    case BorderStyle::Dialog:
      return WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  }
  return WS_OVERLAPPEDWINDOW;
}

DWORD ExStyleOf(BorderStyle border) { return border == BorderStyle::Dialog ? WS_EX_DLGMODALFRAME : 0; }

// A message box or message dialog of this program: a window of the dialog class made by this
// thread. (Drop-down calendars and lists are popups of other classes.)
bool IsOwnDialogBox(HWND window) {
  // A null window, or one from another thread or program, never counts as this program's dialog.
  if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return false;
  // Long enough for "#32770" and its terminator; longer class names are cut and cannot match.
  char className[16] = "";
  GetClassNameA(window, className, sizeof className);
  return lstrcmpA(className, "#32770") == 0;
}

}  // namespace

FormParams FormParams::Outer(std::string className, std::string caption, int width, int height, BorderStyle border) {
  FormParams params;
  params.className = std::move(className);
  params.caption = std::move(caption);
  params.width = width;
  params.height = height;
  params.border = border;
  return params;
}

FormParams FormParams::Client(std::string className, std::string caption, int width, int height,
                              BorderStyle border) {
  FormParams params = Outer(std::move(className), std::move(caption), width, height, border);
  params.clientSize = true;
  return params;
}

Form::Form(std::string name, const FormParams& params)
    : Window(std::move(name), params.font, GetSysColor(COLOR_BTNFACE)), keyPreview_(params.keyPreview) {
  PlainWindowClass(params.className.c_str(), LoadIconA(GetModuleHandleA(nullptr), "MAINICON"));
  int width = params.width;
  int height = params.height;
  // The given size is taken as the client area and grown by the frame and caption that this border
  // style adds.
  if (params.clientSize) {
    RECT rect = {0, 0, params.width, params.height};
    AdjustWindowRectEx(&rect, StyleOf(params.border), FALSE, ExStyleOf(params.border));
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
  }
  // Centred on the screen.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  // A window bigger than the screen gets a negative position: a 1200-pixel window on a 1024-pixel
  // screen starts at left -88.
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  Create(ExStyleOf(params.border), params.className.c_str(), params.caption, StyleOf(params.border) | WS_CLIPCHILDREN,
         Bounds{left, top, width, height}, nullptr);
}

void Form::SetMenu(MainMenu& menu) {
  menu_ = &menu;
  RECT client;
  // Read before the menu is attached, because the menu bar then takes its height out of the client
  // area.
  GetClientRect(Handle(), &client);
  ::SetMenu(Handle(), menu.Handle());
  // Keep the client area the size the layout was made for.
  RECT outer = client;
  // TRUE counts the menu bar into the outer height, so the client area keeps its earlier size.
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE)), TRUE,
                     static_cast<DWORD>(GetWindowLongA(Handle(), GWL_EXSTYLE)));
  SetWindowPos(Handle(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Show() {
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  SetActiveWindow(Handle());
  // Focus moves to the remembered control only when it is not already inside this form.
  if (activeControl_ && !IsChild(Handle(), GetFocus())) activeControl_->SetFocus();
}

int Form::ShowModal() {
  Application& app = Application::Instance();
  HWND previous = GetActiveWindow();
  // Every other form stands still until this one is closed.
  std::vector<HWND> disabled;
  for (const auto& form : app.Forms()) {
    // Only forms that were visible and enabled are collected, so a form disabled beforehand stays
    // disabled afterwards.
    if (form.get() != this && form->Visible() && form->Enabled()) {
      disabled.push_back(form->Handle());
      EnableWindow(form->Handle(), FALSE);
    }
  }
  modal_ = true;
  // Reset on each call so a result left from an earlier run cannot end the loop at once.
  modalResult_ = mrNone;
  Show();
  if (activeControl_) activeControl_->SetFocus();
  while (modalResult_ == mrNone && !app.Terminated()) app.HandleMessage(true);
  for (HWND handle : disabled) EnableWindow(handle, TRUE);
  modal_ = false;
  // Give the activation back before hiding, so that no other program gets it meanwhile.
  if (previous && IsWindow(previous)) SetActiveWindow(previous);
  ShowWindow(Handle(), SW_HIDE);
  return modalResult_;
}

void Form::Close() {
  // Closing the main form ends the application instead of hiding it; Terminated then also ends any
  // running modal loop.
  if (Application::Instance().MainForm() == this) {
    Application::Instance().Terminate();
    return;
  }
  if (modal_) {
    // A modal form is not hidden here: mrCancel ends the ShowModal loop, which hides it, while a
    // result set earlier is kept.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    return;
  }
  ShowWindow(Handle(), SW_HIDE);
}

void Form::Activated() {
  Fire(OnActivate);
}

bool Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CLOSE:
      Close();
      result = 0;
      return true;
    case WM_ACTIVATE:
      // Losing activation to one of this thread's message boxes is reported to the application.
      if (LOWORD(wParam) == WA_INACTIVE && IsOwnDialogBox(reinterpret_cast<HWND>(lParam))) {
        Application::Instance().DialogBoxActivated();
      }
      if (LOWORD(wParam) != WA_INACTIVE) {
        Application::Instance().FormActivated(*this);
        if (activeControl_ && !IsChild(Handle(), GetFocus())) activeControl_->SetFocus();
      }
      // False lets default processing of the activation go on.
      return false;
    case WM_SIZE:
      // Status bars keep to the bottom edge only when told of the new size.
      for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[64] = "";
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, STATUSCLASSNAMEA) == 0) SendMessageA(child, WM_SIZE, 0, 0);
      }
      return false;
    case WM_ERASEBKGND:
      result = EraseWithColor(wParam);
      return true;
    case WM_COMMAND:
      // A menu command has no control handle and notification code 0; an id no menu item owns
      // falls through as unhandled.
      if (lParam == 0 && HIWORD(wParam) == 0) return MenuItem::ClickById(LOWORD(wParam));
      // IDOK without a control handle presses the default button when one is set, otherwise it
      // stays unhandled.
      if (lParam == 0 && LOWORD(wParam) == IDOK && defaultButton_) {
        defaultButton_->Click();
        return true;
      }
      return false;
    case WM_MEASUREITEM:
      // Only owner-drawn menu items are measured here; other owner-drawn controls keep default
      // handling.
      if (reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
        result = MenuItem::Measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), Handle());
        return true;
      }
      return false;
    case WM_DRAWITEM:
      if (reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
        result = MenuItem::Draw(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace forms
