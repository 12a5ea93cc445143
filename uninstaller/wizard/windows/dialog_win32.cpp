/*
 * Implements the dialog layer. A Dialog is made from its resource template, modally or modeless,
 * with this as the init parameter; the static DialogProc stores it in DWLP_USER at WM_INITDIALOG
 * and routes later messages to HandleMessage, which calls the virtual handlers. At WM_INITDIALOG
 * each dialog and its controls are widened by a sixth and given the light font. The shared
 * DialogFonts makes both fonts once, from the first dialog, and keeps them until Delete. The
 * object pointer is cleared at WM_NCDESTROY, and an exception from a handler raises the run's
 * Cancel flag instead of leaving DialogProc.
 */
#include "wizard/windows/dialog_win32.h"

#include <vector>

#include "wizard/windows/dialog_fonts_win32.h"

namespace dellwyn {
namespace {

// A sixth more on each side coordinate: how the uninstaller makes its dialogs wider than
// their templates.
void Widen(RECT& rect) {
  // Each edge moves out in proportion to its coordinate, so the width grows by a sixth as well.
  // For example, left 60 and right 240 become 70 and 280, and the width goes from 180 to 210.
  rect.left += rect.left / 6;
  rect.right += rect.right / 6;
}

// The set-up every dialog shares: the dialog and each of its controls are widened by a
// sixth, the two dialog fonts are made on the first call, and every control gets the light
// one.
void SetUpDialog(HWND dialog, DialogFonts& fonts) {
  RECT bounds;
  // The dialog's rectangle is in screen coordinates, so widening also shifts the dialog right by a
  // sixth of its left edge.
  GetWindowRect(dialog, &bounds);
  Widen(bounds);
  MoveWindow(dialog, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, FALSE);
  // The fonts are made from the first dialog's own font before any control is set; later dialogs
  // reuse them.
  fonts.MakeFrom(dialog);
  const HFONT light = fonts.Light();
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT place;
    GetWindowRect(child, &place);
    // Child rectangles arrive in screen coordinates and must be made client-relative, because
    // MoveWindow places children in their parent's client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    Widen(place);
    MoveWindow(child, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
    // When the light font could not be made, the controls keep the template's font.
    if (light) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(light), FALSE);
  }
}

}  // namespace

void DialogFonts::MakeFrom(HWND dialog) {
  // Once light_ is set, later calls return at once.
  if (light_) return;
  LOGFONTA dialogFont{};
  const HFONT own = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  // A dialog without a font of its own takes its face and other fields from the stock GUI font.
  GetObjectA(own ? static_cast<HGDIOBJ>(own) : GetStockObject(DEFAULT_GUI_FONT), sizeof dialogFont, &dialogFont);
  const DialogFontSettings settings = ReadDialogFontSettings(settings_);
  const HDC screen = GetDC(nullptr);
  // The height uses the screen's vertical dpi: 8 points at 96 dpi give -10.
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const LOGFONTA light = DialogLogFont(dialogFont, settings, pixelsPerInch, kLightFontWeight);
  const LOGFONTA bold = DialogLogFont(dialogFont, settings, pixelsPerInch, kBoldFontWeight);
  light_ = CreateFontIndirectA(&light);
  bold_ = CreateFontIndirectA(&bold);
}

void DialogFonts::Delete() {
  if (light_) DeleteObject(light_);
  if (bold_) DeleteObject(bold_);
  // Resetting the handles makes the destructor's later Delete do nothing.
  light_ = bold_ = nullptr;
}

Dialog::~Dialog() { Destroy(); }

INT_PTR Dialog::RunModal(HWND owner) {
  // templateId_ names a resource in the running module; this travels as the init parameter that
  // DialogProc reads.
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), owner, DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

HWND Dialog::CreateModeless(HWND owner) {
  const HWND created = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), owner,
                                          DialogProc, reinterpret_cast<LPARAM>(this));
  if (created) ShowWindow(created, SW_SHOW);
  return created;
}

void Dialog::Destroy() {
  // window_ is cleared even when the window is already gone.
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
}

void Dialog::End(INT_PTR result) { EndDialog(window_, result); }

void Dialog::SetItemText(int id, const std::string& text) const { SetDlgItemTextA(window_, id, text.c_str()); }

std::string Dialog::ItemText(int id) const {
  const HWND item = Item(id);
  if (!item) return {};
  // The buffer holds the reported length plus the terminator, and the string takes the length
  // actually copied.
  std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1);
  const int length = GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
  return std::string(text.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

void Dialog::ShowItem(int id, bool shown) const {
  if (const HWND item = Item(id)) ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
}

void Dialog::EnableItem(int id, bool enabled) const {
  if (const HWND item = Item(id)) EnableWindow(item, enabled);
}

RECT Dialog::ItemRect(int id) const {
  RECT rect{};
  if (const HWND item = Item(id)) {
    GetWindowRect(item, &rect);
    // Both corners are converted from screen coordinates to the dialog's client coordinates.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
  }
  return rect;
}

void Dialog::CentreOnScreen() const {
  RECT bounds;
  GetWindowRect(window_, &bounds);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  // Centres the dialog on the primary screen's size without changing its size, z-order or
  // activation.
  SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* dialog = nullptr;
  if (message == WM_INITDIALOG) {
    dialog = reinterpret_cast<Dialog*>(lParam);
    dialog->window_ = window;
    // WM_INITDIALOG's lParam carries the object pointer given to DialogBoxParamA or
    // CreateDialogParamA.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
  } else {
    dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrA(window, DWLP_USER));
  }
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no object and return FALSE, which
  // leaves them to the default dialog handling.
  if (!dialog) return FALSE;
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, DWLP_USER, 0);
    dialog->window_ = nullptr;
    return FALSE;
  }
  try {
    return dialog->HandleMessage(message, wParam, lParam);
  } catch (...) {
    dialog->RequestCancel();
    return FALSE;
  }
}

INT_PTR Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetUpDialog(window_, context_.fonts);
      // TRUE lets the system set the focus; FALSE tells it OnInit set the focus.
      return OnInit() ? TRUE : FALSE;
    case WM_COMMAND:
      OnCommand(HIWORD(wParam), LOWORD(wParam));
      // Every command is reported as handled, whether or not the dialog reacted.
      return TRUE;
    case WM_TIMER:
      OnTimer(wParam);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window_, &paint);
      OnPaint(dc);
      EndPaint(window_, &paint);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      // The brush travels back as the message's result; nullptr becomes 0, which leaves the
      // default colouring.
      return reinterpret_cast<INT_PTR>(
          OnStaticColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    default:
      // Only WM_APP and above reach OnOwnMessage; every other message returns FALSE for the
      // default handling.
      return message >= WM_APP && OnOwnMessage(message, wParam, lParam) ? TRUE : FALSE;
  }
}

}  // namespace dellwyn
