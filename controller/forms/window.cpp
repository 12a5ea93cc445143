/*
 * Wraps Win32 windows in objects: Create makes the handle, stores the object pointer in a window
 * property for FromHandle, and subclasses the window so each of its messages reaches SubclassProc.
 * SubclassProc first hands a notification that names a child to that child's HandleReflected, then
 * offers the message to the window's own HandleMessage, and otherwise falls through to the default
 * procedure. An exception from either is shown by the application object instead of crossing into
 * Windows. Fonts are made once per distinct FontSpec and shared; each window's background brush is
 * made lazily and rebuilt after a colour change.
 */
#include "window.h"

#include <commctrl.h>

#include <exception>
#include <map>
#include <stdexcept>
#include <tuple>

#include "application.h"

namespace forms {
namespace {

// Create stores the Window pointer under this name; FromHandle reads it, and the destructor and
// WM_NCDESTROY remove it.
const char kObjectProperty[] = "forms.Window";

HFONT FontHandle(const FontSpec& spec) {
  using Key = std::tuple<std::string, int, bool, BYTE, bool>;
  // The key holds every field CreateFontA uses (the colour is applied at paint time instead), so
  // windows with equal specs share one HFONT and no window may delete it.
  static std::map<Key, HFONT> fonts;  // a handful for the whole run
  const Key key{spec.name, spec.height, spec.bold, spec.charset, spec.fixedPitch};
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  // A negative height asks for the character height in pixels, so a spec height of 11 passes -11.
  HFONT font = CreateFontA(-spec.height, 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, spec.charset,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           (spec.fixedPitch ? FIXED_PITCH : DEFAULT_PITCH) | FF_DONTCARE, spec.name.c_str());
  fonts[key] = font;
  return font;
}

// The child a parent's notification is about.
HWND NotifyingChild(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      // For these messages lParam is the sending control's handle.
      return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
      return reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // Owner-drawn menu items have no child window, so they are not reflected.
      return item->CtlType == ODT_MENU ? nullptr : item->hwndItem;
    }
    default:
      (void)wParam;
      return nullptr;
  }
}

}  // namespace

ShiftState CurrentShiftState() {
  ShiftState state;
  // The high bit of GetKeyState means the key was down when the current message was posted.
  state.shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  state.ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  state.alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  return state;
}

Window::Window(std::string name, const FontSpec& font, COLORREF color)
    : name_(std::move(name)), font_(font), color_(color) {}

Window::~Window() {
  if (handle_) {
    // Detaching before DestroyWindow keeps the destruction messages away from an object already
    // being torn down; handle_ is null when WM_NCDESTROY has already run.
    RemoveWindowSubclass(handle_, SubclassProc, 0);
    RemovePropA(handle_, kObjectProperty);
    DestroyWindow(handle_);
  }
  if (brush_) DeleteObject(brush_);
}

void Window::Create(DWORD exStyle, const char* className, const std::string& text, DWORD style, const Bounds& bounds,
                    HWND parent, HMENU idOrMenu) {
  handle_ = CreateWindowExA(exStyle, className, text.c_str(), style, bounds.left, bounds.top, bounds.width,
                            bounds.height, parent, idOrMenu, GetModuleHandleA(nullptr), nullptr);
  // On failure handle_ stays null and nothing is attached.
  if (!handle_) throw std::runtime_error("Cannot create the window " + name_);
  SetPropA(handle_, kObjectProperty, this);
  SetWindowSubclass(handle_, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
  SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(font_)), FALSE);
}

Window* Window::FromHandle(HWND handle) {
  // A handle without the property, from a window this layer did not create, also gives nullptr.
  return handle ? static_cast<Window*>(GetPropA(handle, kObjectProperty)) : nullptr;
}

std::string Window::Text() const {
  const int length = GetWindowTextLengthA(handle_);
  // One extra byte for the terminating null that GetWindowTextA writes.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(handle_, &text[0], length + 1);
  // A failed copy returns 0, which leaves an empty string.
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

void Window::SetText(const std::string& text) { SetWindowTextA(handle_, text.c_str()); }

bool Window::Visible() const { return (GetWindowLongA(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }

void Window::SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE); }

bool Window::Enabled() const { return IsWindowEnabled(handle_) != FALSE; }

void Window::SetEnabled(bool enabled) { EnableWindow(handle_, enabled ? TRUE : FALSE); }

Bounds Window::GetBounds() const {
  RECT rect;
  GetWindowRect(handle_, &rect);
  HWND parent = GetParent(handle_);
  // Top-level and owned windows stay in screen coordinates; only a WS_CHILD window is mapped, both
  // corners at once, into its parent's client area.
  if (parent && (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD)) {
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  return Bounds{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void Window::SetBounds(const Bounds& bounds) {
  const Bounds now = GetBounds();
  if (now.left == bounds.left && now.top == bounds.top && now.width == bounds.width && now.height == bounds.height) {
    return;  // moving in place would only repaint
  }
  MoveWindow(handle_, bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
}

void Window::SetFocus() { ::SetFocus(handle_); }

bool Window::Focused() const { return GetFocus() == handle_; }

void Window::SetFont(const FontSpec& font) {
  font_ = font;
  SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(font_)), TRUE);
}

void Window::SetColor(COLORREF color) {
  color_ = color;
  // Dropping the brush makes the next BackgroundBrush build one in the new colour; the
  // invalidation with erase set repaints the window at once.
  if (brush_) DeleteObject(brush_);
  brush_ = nullptr;
  if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

HBRUSH Window::BackgroundBrush() const {
  // brush_ is mutable, so this const getter can make and cache it.
  if (!brush_) brush_ = CreateSolidBrush(color_);
  return brush_;
}

bool Window::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

bool Window::HandleReflected(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT Window::CallDefault(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefSubclassProc(handle_, message, wParam, lParam);
}

void Window::Fire(const std::function<void()>& handler) { Application::Instance().Guard(handler); }

bool Window::Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // A child that this layer did not create gives nullptr, and its notification falls through to
  // the parent's HandleMessage.
  Window* child = FromHandle(NotifyingChild(message, wParam, lParam));
  return child && child->HandleReflected(message, wParam, lParam, result);
}

LRESULT CALLBACK Window::SubclassProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
  auto* self = reinterpret_cast<Window*>(data);
  LRESULT result = 0;
  try {
    // Reflection runs first, so a child's HandleReflected takes precedence over its parent's
    // HandleMessage for the same notification.
    if (Reflect(message, wParam, lParam, result)) return result;
    if (self->HandleMessage(message, wParam, lParam, result)) return result;
  } catch (const std::exception& error) {
    Application::Instance().ShowException(error);
    // After an exception the message is answered with 0 and the default procedure is not called.
    return 0;
  }
  // After WM_NCDESTROY the handle is dead; nulling handle_ makes the destructor skip
  // DestroyWindow.
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(handle, SubclassProc, 0);
    RemovePropA(handle, kObjectProperty);
    self->handle_ = nullptr;
  }
  return DefSubclassProc(handle, message, wParam, lParam);
}

const char* PlainWindowClass(const char* name, HICON icon) {
  WNDCLASSA existing;
  // A class already registered is reused, so a later call with another icon keeps the first icon.
  if (GetClassInfoA(GetModuleHandleA(nullptr), name, &existing)) return name;
  WNDCLASSA windowClass = {};
  windowClass.style = CS_DBLCLKS;
  // The class itself does nothing beyond the defaults; all behaviour comes from the subclass that
  // Create installs.
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hIcon = icon;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  RegisterClassA(&windowClass);
  return name;
}

LRESULT Window::EraseWithColor(WPARAM deviceContext) {
  RECT rect;
  GetClientRect(handle_, &rect);
  FillRect(reinterpret_cast<HDC>(deviceContext), &rect, BackgroundBrush());
  // Returning nonzero tells Windows the background has been erased.
  return 1;
}

LRESULT PaintOnParentColor(const Window& control, HDC dc, COLORREF textColor) {
  const Window* parent = Window::FromHandle(GetParent(control.Handle()));
  SetTextColor(dc, textColor);
  SetBkMode(dc, TRANSPARENT);
  // A parent not made by this layer gives the system button-face colour and brush.
  SetBkColor(dc, parent ? parent->Color() : GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(parent ? parent->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace forms
