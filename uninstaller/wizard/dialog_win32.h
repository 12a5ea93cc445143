// The thin layer under the uninstaller's dialogs: a dialog made from a resource template
// finds its C++ object through one static dialog procedure and gets its messages as small
// virtual members. No exception ever crosses into Windows.
#pragma once

#include <windows.h>

#include <string>

namespace dellwyn {

class Dialog {
 public:
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog modally and returns what it ended with (-1 when it could not be made).
  INT_PTR RunModal(HWND owner);
  // Creates the dialog modeless and shows it; nullptr when it could not be made.
  HWND CreateModeless(HWND owner);
  // Destroys a modeless dialog (nothing when it does not exist).
  void Destroy();

  HWND Window() const { return window_; }

 protected:
  // `onHandlerFailure` (none: nothing) runs when a handler fails: what that means is the
  // program's to say; the dialog goes on.
  explicit Dialog(int templateId, void (*onHandlerFailure)() = nullptr)
      : templateId_(templateId), onHandlerFailure_(onHandlerFailure) {}

  // Returns true to let the system focus the first control, false when it set the focus.
  virtual bool OnInit() { return true; }
  // A control sent notification `code` (BN_CLICKED for a button, also from the keyboard).
  virtual void OnCommand(int code, int control) {
    (void)code;
    (void)control;
  }
  virtual void OnTimer(UINT_PTR id) { (void)id; }
  // Paints over the dialog's background, inside BeginPaint/EndPaint.
  virtual void OnPaint(HDC dc) { (void)dc; }
  // The brush for a static control's background; nullptr leaves the default.
  virtual HBRUSH OnStaticColour(HDC dc, HWND control) {
    (void)dc;
    (void)control;
    return nullptr;
  }

  // Ends a modal dialog with `result`.
  void End(INT_PTR result);

  HWND Item(int id) const { return GetDlgItem(window_, id); }
  void SetItemText(int id, const std::string& text) const;
  std::string ItemText(int id) const;
  void ShowItem(int id, bool shown) const;
  void EnableItem(int id, bool enabled) const;
  // The control's rectangle in the dialog's client coordinates (empty when it is missing).
  RECT ItemRect(int id) const;
  void CentreOnScreen() const;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  int templateId_;
  void (*onHandlerFailure_)();
  HWND window_ = nullptr;
};

// The set-up every dialog shares: the dialog and each of its controls are widened by a
// sixth, the two dialog fonts are made on the first call, and every control gets the light
// one.
void SetUpDialog(HWND dialog);

// The two dialog fonts (nullptr until the first dialog has been set up), and their end.
HFONT LightDialogFont();
HFONT BoldDialogFont();
void DeleteDialogFonts();

}  // namespace dellwyn
