// The thin layer under the uninstaller's dialogs: a dialog made from a resource template
// finds its C++ object through one static dialog procedure and gets its messages as small
// virtual members. No exception ever crosses into Windows.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

#include "wizard/startup/messages_win32.h"

namespace dellwyn {

// The two dialog fonts of a run: the light one for every control, the bold one for the
// wizard's titles. Made from the first dialog set up and the settings file; deleted by Delete
// or when they go.
class DialogFonts {
 public:
  explicit DialogFonts(const SettingsFile& settings) : settings_(settings) {}
  ~DialogFonts() { Delete(); }
  DialogFonts(const DialogFonts&) = delete;
  DialogFonts& operator=(const DialogFonts&) = delete;

  // Makes the fonts from `dialog`'s own, unless they were made before.
  void MakeFrom(HWND dialog);
  HFONT Light() const { return light_; }
  HFONT Bold() const { return bold_; }
  void Delete();

 private:
  const SettingsFile& settings_;
  HFONT light_ = nullptr;
  HFONT bold_ = nullptr;
};

// What every dialog of a run shares: the settings file its texts come from, the dialog
// fonts, and the run's Cancel flag, which the dialogs' Cancel buttons raise and so does a
// handler that fails (what was done so far stays done).
struct DialogContext {
  const SettingsFile& settings;
  DialogFonts& fonts;
  bool& cancelRequested;
};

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
  Dialog(int templateId, const DialogContext& context) : templateId_(templateId), context_(context) {}

  // Called once the dialog is set up (widened by a sixth, every control in the light font).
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
  // A message of the program's own (WM_APP and above); true when the dialog handled it.
  virtual bool OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    (void)message;
    (void)wParam;
    (void)lParam;
    return false;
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

  // Message `number` as the run's settings file has it (SettingsFile::MessageText).
  std::string MessageText(int number, std::size_t capacity = 1024) const {
    return context_.settings.MessageText(number, capacity);
  }
  // Gives each control its message.
  void SetControlTexts(std::initializer_list<ControlText> texts) const {
    context_.settings.SetControlTexts(window_, texts);
  }
  HFONT BoldFont() const { return context_.fonts.Bold(); }
  // Asks the run to stop: what was done so far stays done.
  void RequestCancel() const { context_.cancelRequested = true; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  int templateId_;
  DialogContext context_;
  HWND window_ = nullptr;
};

}  // namespace dellwyn
