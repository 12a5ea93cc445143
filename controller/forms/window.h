// The base of every wrapped window: owns nothing but its handle, finds its object from the
// handle, and passes notifications a parent receives back to the child that caused them, so
// a form's code only sets handlers and never switches over messages.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace forms {

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct FontSpec {
  std::string name = "MS Sans Serif";
  int height = 11;  // character height in pixels
  bool bold = false;
  BYTE charset = DEFAULT_CHARSET;
  bool fixedPitch = false;
  COLORREF color = RGB(0, 0, 0);
};

enum class MouseButton { Left, Right, Middle };

// Shift-key state of a key or mouse event.
struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};
ShiftState CurrentShiftState();

class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND Handle() const { return handle_; }
  const std::string& Name() const { return name_; }

  std::string Text() const;
  void SetText(const std::string& text);
  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  Bounds GetBounds() const;  // in the parent's client coordinates
  void SetBounds(const Bounds& bounds);
  void SetFocus();
  bool Focused() const;

  const FontSpec& Font() const { return font_; }
  virtual void SetFont(const FontSpec& font);

  // Background colour; children without a colour of their own paint with their parent's.
  COLORREF Color() const { return color_; }
  void SetColor(COLORREF color);
  HBRUSH BackgroundBrush() const;

  // The object behind a handle, or nullptr for windows this layer did not create.
  static Window* FromHandle(HWND handle);

 protected:
  Window(std::string name, const FontSpec& font, COLORREF color);

  // Creates the window and starts seeing its messages.
  void Create(DWORD exStyle, const char* className, const std::string& text, DWORD style, const Bounds& bounds,
              HWND parent, HMENU idOrMenu = nullptr);

  // The window's own messages. Return true when handled, with `result` set.
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Notifications about this window that arrived at its parent (WM_COMMAND, WM_NOTIFY,
  // WM_DRAWITEM, WM_CTLCOLOR*, WM_HSCROLL ...).
  virtual bool HandleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  LRESULT CallDefault(UINT message, WPARAM wParam, LPARAM lParam);
  // Answers WM_ERASEBKGND by filling the client area with the window's colour.
  LRESULT EraseWithColor(WPARAM deviceContext);

  // Runs an event handler so that no exception escapes into Windows.
  static void Fire(const std::function<void()>& handler);

 private:
  static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static bool Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  std::string name_;
  HWND handle_ = nullptr;
  FontSpec font_;
  COLORREF color_;
  mutable HBRUSH brush_ = nullptr;
};

// Registers (once) a window class of this program whose messages all go through the
// wrappers; returns its name.
const char* PlainWindowClass(const char* name, HICON icon = nullptr);

// The text colour and background for a control that paints on its parent's colour.
LRESULT PaintOnParentColor(const Window& control, HDC dc, COLORREF textColor);

}  // namespace forms
