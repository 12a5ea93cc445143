// The dialog watcher answers only the box it was told about, and with the button it was told.
#include "dialog_watcher.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {
namespace {

// A dialog window this thread made by hand and never answers itself: a static text and one
// push button, as a program's loading window shows. It counts the commands it gets; it only
// gets them while this thread pumps its messages.
class HandMadeBox {
 public:
  HandMadeBox(const char* caption, const char* text, const char* button)
      : window_(CreateWindowExA(0, "#32770", caption, WS_POPUP | WS_CAPTION, 10, 10, 300, 120, nullptr, nullptr,
                                nullptr, nullptr)) {
    CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE, 10, 10, 280, 20, window_, nullptr, nullptr, nullptr);
    button_ = CreateWindowExA(0, "BUTTON", button, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 40, 80, 24, window_,
                              reinterpret_cast<HMENU>(IDCANCEL), nullptr, nullptr);
    SetPropA(window_, "commands", reinterpret_cast<HANDLE>(&commands_));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HandMadeBox::CountCommands)));
    SetPropA(window_, "original", reinterpret_cast<HANDLE>(original_));
    ShowWindow(window_, SW_SHOWNOACTIVATE);
  }
  ~HandMadeBox() { DestroyWindow(window_); }
  void DisableButton() { EnableWindow(button_, FALSE); }
  HandMadeBox(const HandMadeBox&) = delete;
  HandMadeBox& operator=(const HandMadeBox&) = delete;

  // The commands it got, once everything posted to this thread has been handled.
  int CommandsAfterPumping() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    return commands_;
  }

 private:
  static LRESULT CALLBACK CountCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) ++*reinterpret_cast<int*>(GetPropA(window, "commands"));
    const auto original = reinterpret_cast<WNDPROC>(GetPropA(window, "original"));
    return CallWindowProcA(original, window, message, wParam, lParam);
  }

  HWND window_;
  HWND button_ = nullptr;
  int commands_ = 0;
  WNDPROC original_ = nullptr;
};

TEST(DialogWatcherTest, AnswersTheQuestionNotTheLoadingWindowOfTheSameCaption) {
  HandMadeBox loading("Uninstall", "Loading the installation log...", "Cancel");
  std::vector<SeenDialog> seen;
  {
    DialogWatcher watcher("&Yes", 0, "Uninstall", "Restart");
    EXPECT_EQ(IDYES, MessageBoxA(nullptr, "Restart Windows now?", "Uninstall", MB_YESNO));
    seen = watcher.Seen();
  }
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ((std::vector<std::string>{"Restart Windows now?"}), seen[0].texts);
  EXPECT_EQ(0, loading.CommandsAfterPumping()) << "the loading window was answered";
}

// The button is named as a user reads it: access-key marks do not count.
TEST(DialogWatcherTest, PressesTheNamedButtonWithOrWithoutItsAccessKey) {
  struct Case {
    const char* answer;
    UINT buttons;
    int pressed;
  };
  for (const Case& c : {Case{"&Yes", MB_YESNO, IDYES}, Case{"Yes", MB_YESNO, IDYES}, Case{"No", MB_YESNOCANCEL, IDNO},
                        Case{"Cancel", MB_YESNOCANCEL, IDCANCEL}, Case{"&Cancel", MB_RETRYCANCEL, IDCANCEL},
                        Case{"Retry", MB_RETRYCANCEL, IDRETRY}, Case{"OK", MB_OKCANCEL, IDOK}}) {
    DialogWatcher watcher(c.answer);
    EXPECT_EQ(c.pressed, MessageBoxA(nullptr, "Go on?", "Question", c.buttons)) << c.answer;
    EXPECT_EQ(1u, watcher.Seen().size()) << c.answer;
  }
}

// The watcher reads the box while this thread, which owns it, pumps nothing: reading must not
// wait for the thread, and the box, not named, must fail the test instead of being answered.
TEST(DialogWatcherTest, ABoxNobodyNamedFailsTheTestAndStaysUnanswered) {
  struct Case {
    const char* answer;
    const char* caption;
    const char* text;
    bool buttonDisabled;
  };
  for (const Case& c : {Case{"&Yes", "Uninstall", "", false},             // the button is not there
                        Case{"Cancel", "Another Caption", "Loading", false},  // the caption differs
                        Case{"Cancel", "Uninstall", "Restart", false},        // the text differs
                        Case{"Cancel", "Uninstall", "Loading", true}}) {      // nobody could press it
    HandMadeBox box("Uninstall", "Loading the installation log...", "Cancel");
    if (c.buttonDisabled) box.DisableButton();
    EXPECT_NONFATAL_FAILURE(
        {
          DialogWatcher watcher(c.answer, 0, c.caption, c.text);
          watcher.WaitForALook();
          EXPECT_TRUE(watcher.Seen().empty());
        },
        "\"Uninstall\": \"Loading the installation log...\" [Cancel]");
    EXPECT_EQ(0, box.CommandsAfterPumping()) << c.answer << " " << c.caption << " " << c.text;
  }
}

}  // namespace
}  // namespace testing_support
