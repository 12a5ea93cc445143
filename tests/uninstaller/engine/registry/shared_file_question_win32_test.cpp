// The shared-file question as the front end asks it: the real dialog over a stand-in for
// the progress page, answered by a watcher, with the counts in the test's own registry key.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../../../support/dialog_watcher.h"
#include "wizard/startup/dellwyn_run_win32.h"
#include "engine/registry/core/registry_data.h"
#include "scratch_registry_win32.h"
#include "wizard/questions/wizard_questions_win32.h"
#include "engine/registry/core/shared_files.h"
#include "wizard/windows/wizard_win32.h"

namespace dellwyn {
namespace {

using namespace std::string_literals;
using testing::MakeRealValue;
using testing::ReadRealValue;

// One value name serves every test; each SetCount rewrites it.
const char kFile[] = "C:\\WINDOWS\\SYSTEM\\DELLWYN QUESTION TEST.DLL";

// A plain STATIC window stands in for the progress page and is made the run's wizard window, so
// the real question dialog appears over it. The run, its windows and its results feed
// WizardQuestions, which is why question is declared after run.
class SharedFileQuestionOverThePage : public ::testing::Test {
 protected:
  SharedFileQuestionOverThePage() {
    page_ = CreateWindowExA(0, "STATIC", "progress page", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    run.windows.wizard = page_;
  }
  // The wizard handle is cleared before the window is destroyed, so the run holds no handle to a
  // dead window.
  ~SharedFileQuestionOverThePage() override {
    run.windows.wizard = nullptr;
    DestroyWindow(page_);
    EXPECT_EQ(std::vector<std::string>{}, machine.refused());
  }
  void SetCount(DWORD count) {
    // The count is stored as a REG_DWORD from DwordValue's bytes, the form a count takes after it
    // is written back.
    MakeRealValue(HKEY_CURRENT_USER, machine.SharedDllsKey(), kFile, REG_DWORD, DwordValue(count).data);
  }
  int Release() { return ReleaseSharedFile(machine, question, rules, answers, kFile, 1); }
  // Relies on the read of an absent value coming back with type 0.
  bool CountGone() { return ReadRealValue(HKEY_CURRENT_USER, machine.SharedDllsKey(), kFile).type == 0; }
  // True when the page's animation timer fires within two seconds.
  bool AnimationTicks() {
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < 2000) {
      // Only WM_TIMER messages for the page are removed; ones with another timer id are dropped
      // and the wait goes on, polling every 10 ms.
      if (PeekMessageA(&message, page_, WM_TIMER, WM_TIMER, PM_REMOVE) && message.wParam == kAnimationTimerId) {
        return true;
      }
      Sleep(10);
    }
    return false;
  }

  HWND page_ = nullptr;
  DellwynRun run;
  testing::ScratchKey scratch;
  testing::ScratchRegistryMachine machine{scratch};
  WizardQuestions question{run.Dialogs(), run.windows, run.state.results, QuestionsServe::kUninstall};
  SharedFileRules rules;
  StandingAnswers answers;
};

TEST_F(SharedFileQuestionOverThePage, NoKeepsTheFileAndDeletesItsCount) {
  SetCount(1);
  // The watcher presses the button with this caption on the dialog that appears and records the
  // caption and texts it saw.
  testing_support::DialogWatcher watcher("&No");
  EXPECT_EQ(kKeepSharedFile, Release());
  EXPECT_TRUE(CountGone());
  const std::vector<testing_support::SeenDialog> seen = watcher.Seen();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ("Remove Shared Component", seen[0].caption);
  ASSERT_EQ(1u, seen[0].texts.size());
  EXPECT_EQ(0u, seen[0].texts[0].find("The system indicates that the following shared file is no longer used"));
  // The file's path stands alone between blank lines.
  EXPECT_NE(std::string::npos, seen[0].texts[0].find("\n\n"s + kFile + "\n\n"));
  EXPECT_NE(std::string::npos, seen[0].texts[0].find("Do you want to remove the shared file?"));
}

TEST_F(SharedFileQuestionOverThePage, AnAnswerForAllIsAskedOnceAndRemembered) {
  struct Case {
    const char* button;
    int result;
    // The StandingAnswers flag the button must leave set.
    bool StandingAnswers::*remembered;
  };
  for (const Case& c : {Case{"Yes &to All", kRemoveSharedFile, &StandingAnswers::yesToAll},
                        Case{"No to &All", kKeepSharedFile, &StandingAnswers::noToAll}}) {
    SCOPED_TRACE(c.button);
    // Cleared between cases so the first case's remembered answer cannot answer the second.
    answers = StandingAnswers();
    testing_support::DialogWatcher watcher(c.button);
    // Both files fall to zero, but only the first asks; the second is answered from the remembered
    // answer.
    for (int file = 0; file < 2; ++file) {
      SetCount(1);
      EXPECT_EQ(c.result, Release());
      EXPECT_TRUE(CountGone());
    }
    EXPECT_TRUE(answers.*c.remembered);
    EXPECT_EQ(1u, watcher.Seen().size());
  }
}

TEST_F(SharedFileQuestionOverThePage, TheAnimationRunsAgainAfterTheQuestionOnceRemovalStarted) {
  // With removal started, the question must set the animation going again once the dialog closes.
  run.state.results.RemovalStarted = true;
  // Far too slow to tick during the test, unless the question restarts it at its own pace.
  SetTimer(page_, kAnimationTimerId, 3600 * 1000, nullptr);
  SetCount(1);
  testing_support::DialogWatcher watcher("&Yes");
  EXPECT_EQ(kRemoveSharedFile, Release());
  EXPECT_TRUE(AnimationTicks());
  KillTimer(page_, kAnimationTimerId);
}

TEST_F(SharedFileQuestionOverThePage, ASilentRunShowsNoDialog) {
  // A silent run shows nothing, keeps the file and still deletes its count, even with a watcher
  // ready to answer "No".
  rules.silent = true;
  SetCount(1);
  testing_support::DialogWatcher watcher("&No");
  EXPECT_EQ(kKeepSharedFile, Release());
  EXPECT_TRUE(CountGone());
  EXPECT_TRUE(watcher.Seen().empty());
}

}  // namespace
}  // namespace dellwyn
