// Moving the focus around the main window with Tab and Shift+Tab, typed as a user types them,
// and the keys that must never put a TAB character into the message.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/dialog_watcher.h"
#include "korvel_windows.h"

namespace {

using testing_support::MainWindow;
using testing_support::PressKeysAsUser;
using testing_support::PumpFor;

// The window as a user finds it: in front, the editor holding "AB" with the caret at its end.
void StartInTheEditor(TForm1& form) {
  form.Show();
  PumpFor(50);
  form.MessageEditor.SetText("AB");
  form.MessageEditor.SetFocus();
  SendMessageA(form.MessageEditor.Handle(), EM_SETSEL, 2, 2);
}

std::string NameOfFocused() {
  const forms::Window* focused = forms::Window::FromHandle(GetFocus());
  return focused ? focused->Name() : "(no control of the program)";
}

TEST(MainWindowTabTest, KeysFromTheEditorMoveTheFocusAndTypeNoTab) {
  TForm1& form = MainWindow();
  const struct {
    const char* keys;
    std::vector<WORD> chord;
    const forms::Window& focusAfter;
  } cases[] = {
      {"Tab", {VK_TAB}, form.MoveSpeed},
      {"Shift+Tab", {VK_SHIFT, VK_TAB}, form.SignID},
      {"Ctrl+I", {VK_CONTROL, 'I'}, form.MessageEditor},  // makes the TAB character without Tab
      {"Enter", {VK_RETURN}, form.MessageEditor},         // discarded: no line break, no button
  };
  for (const auto& c : cases) {
    StartInTheEditor(form);
    testing_support::DialogWatcher anyBox("&Yes");  // Transfer would show a box
    ASSERT_TRUE(PressKeysAsUser(c.chord)) << c.keys;
    anyBox.WaitForALook();
    EXPECT_EQ(NameOfFocused(), c.focusAfter.Name()) << c.keys;
    EXPECT_EQ(form.MessageEditor.Text(), "AB") << c.keys;
    for (const auto& box : anyBox.Seen()) ADD_FAILURE() << c.keys << " showed " << Describe(box);
  }
  form.MessageEditor.SetText("");
}

// Every control that takes the focus is reached once, in the order of the layout, through the
// panels and group boxes that hold them, and the round ends where it began.
TEST(MainWindowTabTest, TabGoesRoundEveryControlAndShiftTabGoesBack) {
  TForm1& form = MainWindow();
  const std::vector<std::string> round = {
      "RichEdit1",  "TrackBar1",  "DateTimePicker1", "MaskEdit1",  "ComboBox2",  "ComboBox12",
      "ComboBox20", "ComboBox15", "ComboBox16",      "CSpinEdit1", "ComboBox21", "ComboBox17",
      "ComboBox18", "CSpinEdit2", "Button1",         "ComboBox1",  "RichEdit1"};
  const struct {
    const char* keys;
    std::vector<WORD> chord;
    std::vector<std::string> expected;
  } cases[] = {
      {"Tab", {VK_TAB}, round},
      {"Shift+Tab", {VK_SHIFT, VK_TAB}, std::vector<std::string>(round.rbegin(), round.rend())},
  };
  for (const auto& c : cases) {
    StartInTheEditor(form);
    std::vector<std::string> visited = {NameOfFocused()};
    for (std::size_t step = 1; step < c.expected.size(); ++step) {
      ASSERT_TRUE(PressKeysAsUser(c.chord)) << c.keys;
      visited.push_back(NameOfFocused());
    }
    EXPECT_EQ(visited, c.expected) << c.keys;
    EXPECT_EQ(form.MessageEditor.Text(), "AB") << c.keys;
  }
  form.MessageEditor.SetText("");
}

// Only the keyboard is kept from typing a TAB: text pasted from the clipboard keeps its tabs.
TEST(MainWindowTabTest, PastedTextKeepsItsTabs) {
  TForm1& form = MainWindow();
  StartInTheEditor(form);
  const std::string pasted = "C\tD";
  ASSERT_TRUE(OpenClipboard(form.Handle()));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, pasted.size() + 1);
  ASSERT_NE(memory, nullptr);
  std::memcpy(GlobalLock(memory), pasted.c_str(), pasted.size() + 1);
  GlobalUnlock(memory);
  const bool placed = SetClipboardData(CF_TEXT, memory) != nullptr;
  CloseClipboard();
  ASSERT_TRUE(placed);

  const auto& paste = *form.EditorMenu.Items()[2];
  ASSERT_EQ(paste.Caption(), "Paste");
  forms::MenuItem::ClickById(paste.Id());
  EXPECT_EQ(form.MessageEditor.Text(), "ABC\tD");
  form.MessageEditor.SetText("");
}

// Asking the editor whether it takes Tab must not turn it into a dialog box's editor, which
// closes its parent on Escape.
TEST(MainWindowTabTest, EscapeInTheEditorAfterTabbingLeavesTheWindowWhole) {
  TForm1& form = MainWindow();
  StartInTheEditor(form);
  ASSERT_TRUE(PressKeysAsUser({VK_TAB}));
  ASSERT_TRUE(PressKeysAsUser({VK_SHIFT, VK_TAB}));
  ASSERT_EQ(NameOfFocused(), "RichEdit1");
  ASSERT_TRUE(PressKeysAsUser({VK_ESCAPE}));
  for (const forms::Window* part :
       std::initializer_list<const forms::Window*>{&form.SignMessageGroup, &form.MessageEditor}) {
    EXPECT_TRUE(IsWindow(part->Handle()) && IsWindowVisible(part->Handle())) << part->Name();
  }
  EXPECT_EQ(form.MessageEditor.Text(), "AB");
  form.MessageEditor.SetText("");
}

}  // namespace
