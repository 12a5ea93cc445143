// The application object: owns the message loop, lets long operations keep the windows
// alive (ProcessMessages), routes keys to forms that preview them, moves the focus on Tab and
// Shift+Tab, and shows the standard error box for an exception that escapes an event handler.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forms {

class Form;

class Application {
 public:
  static Application& Instance();

  // Loads the common controls and the rich edit; call once before creating forms.
  void Initialize();

  // Creates a form; the first one created is the main form. Forms live until the end.
  template <class F>
  F& CreateForm() {
    auto form = std::make_unique<F>();
    F& ref = *form;
    forms_.push_back(std::move(form));
    if (!mainForm_) mainForm_ = &ref;
    return ref;
  }
  const std::vector<std::unique_ptr<Form>>& Forms() const { return forms_; }
  Form* MainForm() const { return mainForm_; }

  // Shows the main form and handles messages until it is closed.
  void Run();
  // Handles every pending message, then returns.
  void ProcessMessages();
  // Handles one message, waiting for it when `wait`; false when the queue was empty.
  bool HandleMessage(bool wait);
  bool Terminated() const { return terminated_; }
  void Terminate();

  std::string Title() const;
  void SetHintPause(int milliseconds) { hintPause_ = milliseconds; }
  int HintPause() const { return hintPause_; }

  void ShowException(const std::exception& error);
  // Runs an event handler; an exception it raises is shown, never passed on to Windows.
  void Guard(const std::function<void()>& handler);

  // A form became the active window. Its OnActivate runs when it was not already the
  // application's active form: switching to another program and back does not count.
  void FormActivated(Form& form);
  // A modal box of the program (a message box or message dialog) took the activation: the
  // form that gets it back when the box closes is activated anew, its OnActivate runs.
  void DialogBoxActivated() { activeForm_ = nullptr; }

 private:
  Application() = default;
  // The steps a key takes in HandleMessage, in this order; each returns true when it has
  // dealt with the message.
  bool PreviewKeyDown(const MSG& msg);
  bool MoveFocusOnTab(const MSG& msg);
  bool PreviewCharacter(MSG& msg);
  bool PressButtonOnEnter(const MSG& msg);

  std::vector<std::unique_ptr<Form>> forms_;
  Form* mainForm_ = nullptr;
  Form* activeForm_ = nullptr;
  bool terminated_ = false;
  int hintPause_ = 500;
};

}  // namespace forms
