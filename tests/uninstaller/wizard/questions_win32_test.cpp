// The engine's two questions as real dialogs: what they show and what each answer returns.
#include <gtest/gtest.h>

#include "../../support/dialog_watcher.h"
#include "wizard/startup/dellwyn_run_win32.h"
#include "wizard/questions/questions_win32.h"

namespace dellwyn {
namespace {

// One row of the parameterized test: the button label the watcher presses, written with its `&`
// accelerator marker as the dialog shows it, and the value AskSharedFileQuestion must return for
// it.
struct SharedCase {
  const char* button;
  int answer;
};

// Each parameterized run gets its own DellwynRun, whose Dialogs() supplies the dialog service
// handed to the question.
class SharedQuestion : public ::testing::TestWithParam<SharedCase> {
 protected:
  DellwynRun run_;
};

TEST_P(SharedQuestion, ReturnsTheButtonPressed) {
  // The watcher is set up before the call so it can press the button while the dialog is open.
  // After the call, Seen() lists every dialog shown.
  testing_support::DialogWatcher watcher(GetParam().button);
  EXPECT_EQ(GetParam().answer, AskSharedFileQuestion(run_.Dialogs(), nullptr, "The shared file C:\\X.DLL",
                                                       QuestionsServe::kUninstall));
  const std::vector<testing_support::SeenDialog> dialogs = watcher.Seen();
  // Exactly one dialog per question. Its single text is the message passed in, unchanged, and it
  // always carries all four buttons in this order, whichever one is pressed.
  ASSERT_EQ(1u, dialogs.size());
  const testing_support::SeenDialog& seen = dialogs[0];
  EXPECT_EQ("Remove Shared Component", seen.caption);
  EXPECT_EQ((std::vector<std::string>{"The shared file C:\\X.DLL"}), seen.texts);
  EXPECT_EQ((std::vector<std::string>{"&Yes", "&No", "Yes &to All", "No to &All"}), seen.buttons);
}

// One case per button, so each of the four answers is proved to come back from its own button.
INSTANTIATE_TEST_SUITE_P(Buttons, SharedQuestion,
                         ::testing::Values(SharedCase{"&Yes", DW_SHARED_YES}, SharedCase{"&No", DW_SHARED_NO},
                                           SharedCase{"Yes &to All", DW_SHARED_YES_TO_ALL},
                                           SharedCase{"No to &All", kSharedNoToAll}));

// With QuestionsServe::kRepair the same function shows a different caption. The No button still
// maps to DW_SHARED_NO.
TEST(SharedQuestionInRepair, IsTitledAsTheNewerFileQuestion) {
  DellwynRun run;
  testing_support::DialogWatcher watcher("&No");
  EXPECT_EQ(DW_SHARED_NO, AskSharedFileQuestion(run.Dialogs(), nullptr, "newer", QuestionsServe::kRepair));
  ASSERT_EQ(1u, watcher.Seen().size());
  EXPECT_EQ("Repair Newer File?", watcher.Seen()[0].caption);
}

TEST(InstallationPathPrompt, ShowsTheStampAndReturnsThePathOnOk) {
  DellwynRun run;
  std::string path = "A:\\SETUP.EXE";
  {
    testing_support::DialogWatcher watcher("OK");
    // The stamp string is passed through verbatim. It shows up as the prompt's last text, between
    // two CRLF pairs, under the fixed instruction line.
    EXPECT_TRUE(AskInstallationPath(run.Dialogs(), nullptr, "07-01-2004 | 10:00:00 | 1 | 4096 | 1a2b", path));
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ("Select Installation Pathname", watcher.Seen()[0].caption);
    ASSERT_FALSE(watcher.Seen()[0].texts.empty());
    EXPECT_EQ(
        "Enter the full pathname to the installation file with the following attributes:\r\n\r\n"
        "07-01-2004 | 10:00:00 | 1 | 4096 | 1a2b\r\n\r\nSource Pathname:",
        watcher.Seen()[0].texts.back());
  }
  // `path` is both the value the dialog starts with and its result. After OK it equals the value
  // it went in with.
  EXPECT_EQ("A:\\SETUP.EXE", path);
  {
    // Cancel returns false and leaves the string as it was.
    testing_support::DialogWatcher watcher("Cancel");
    std::string unchanged = "A:\\SETUP.EXE";
    EXPECT_FALSE(AskInstallationPath(run.Dialogs(), nullptr, "stamp", unchanged));
    EXPECT_EQ("A:\\SETUP.EXE", unchanged);
  }
}

}  // namespace
}  // namespace dellwyn
