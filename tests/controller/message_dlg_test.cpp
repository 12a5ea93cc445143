// The main window's message boxes: the text exactly as given and a single Yes button.
#include <gtest/gtest.h>

#include "../support/dialog_watcher.h"
#include "korvel_windows.h"
#include "message_dlg.h"

namespace {

TEST(MessageDlgTest, KindTextAndSingleYesButton) {
  // Ensures the application and its main window exist before any box is shown.
  testing_support::MainWindow();
  const struct {
    const char* text;
    forms::DialogKind kind;
    const char* caption;
  } cases[] = {
      {"Open Com Error", forms::DialogKind::Error, "Error"},
      {"     Transfer OK!     ", forms::DialogKind::Information, "Information"},
      {" No message to transfer! ", forms::DialogKind::Information, "Information"},
  };
  for (const auto& c : cases) {
    // Each case gets its own watcher, which presses &Yes so that MessageDlgYes returns.
    testing_support::DialogWatcher watcher("&Yes");
    EXPECT_EQ(forms::MessageDlgYes(c.text, c.kind), IDYES);
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u) << c.text;
    EXPECT_EQ(seen[0].caption, c.caption);
    // The text must come through exactly, blanks included, and the box must offer only the one
    // button.
    EXPECT_EQ(seen[0].texts, std::vector<std::string>{c.text});
    EXPECT_EQ(seen[0].buttons, std::vector<std::string>{"&Yes"});
  }
}

}  // namespace
