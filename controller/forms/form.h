// A top-level window created once and hidden, never destroyed, when closed. Its controls
// are members of the derived class and are created, in declaration order, as children.
#pragma once

#include <functional>
#include <string>

#include "window.h"

namespace forms {

class Button;
class MainMenu;

enum class BorderStyle {
  Sizeable,         // ordinary frame with minimise and maximise boxes
  SizeableNoBoxes,  // sizeable frame, title bar with the system menu and close box only
  Dialog,           // fixed dialog frame
};

// How a form looks when it is created; the font is "MS Sans Serif" 8 point unless set.
struct FormParams {
  std::string className;  // the window class, e.g. "TForm1"
  std::string caption;
  int width = 0;  // outer size, or client size when clientSize is set
  int height = 0;
  bool clientSize = false;
  BorderStyle border = BorderStyle::Sizeable;
  FontSpec font;
  bool keyPreview = false;

  // A form of the given outer size, or of the given client-area size.
  static FormParams Outer(std::string className, std::string caption, int width, int height,
                          BorderStyle border = BorderStyle::Sizeable);
  static FormParams Client(std::string className, std::string caption, int width, int height,
                           BorderStyle border = BorderStyle::Sizeable);
};

enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class Form : public Window {
 public:
  Form(std::string name, const FormParams& params);

  // Shows the form without modality, or brings it forward when it is shown already.
  void Show();
  // Shows the form modally and returns how it was closed.
  int ShowModal();
  // Hides the form (the main form: ends the program).
  void Close();
  void SetModalResult(int result) { modalResult_ = result; }

  void SetMenu(MainMenu& menu);
  void SetDefaultButton(Button* button) { defaultButton_ = button; }
  Button* DefaultButton() const { return defaultButton_; }
  void SetActiveControl(Window& control) { activeControl_ = &control; }
  bool KeyPreview() const { return keyPreview_; }

  std::function<void()> OnActivate;
  std::function<void(WORD& key, ShiftState shift)> OnKeyDown;  // set key to 0 to swallow it
  std::function<void(char& key)> OnKeyPress;                   // set key to 0 to swallow it

  // Called by the application when this form becomes its active form.
  void Activated();

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  bool keyPreview_;
  bool modal_ = false;
  int modalResult_ = mrNone;
  MainMenu* menu_ = nullptr;
  Button* defaultButton_ = nullptr;
  Window* activeControl_ = nullptr;
};

}  // namespace forms
