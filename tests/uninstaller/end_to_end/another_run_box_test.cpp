// A run with windows that meets another run of its installation going on tells the user so in
// a box, changes nothing and ends with 1618; the other run goes on to its end undisturbed.
#include <algorithm>

#include "../../support/dialog_watcher.h"
#include "end_to_end_fixture.h"
#include "slow_removal_story_win32.h"

namespace dellwyn::testing {
namespace {

constexpr char kAnotherRunText[] = "Another uninstall of this software is running";

TEST(AnotherRunBox, WithWindowsTheSecondRunSaysAnotherRunIsGoingOnAndChangesNothing) {
  ScratchArea area;
  // The first run waits for its removal program, held until the second run has shown its box
  // and ended.
  SlowRemovalStory story(area, kLongestRunMilliseconds / 2);
  story.LayOut();
  ASSERT_TRUE(story.HoldProgram());

  DellwynProcess first(story.Arguments("first.txt"));
  const DWORD started = GetTickCount();
  while (RecordedCalls(story.program()).empty() && GetTickCount() - started < kLongestRunMilliseconds) {
    if (first.WaitForExit(10)) break;
  }
  ASSERT_EQ(1u, RecordedCalls(story.program()).size()) << "the first run did not start its removal program";

  {
    DellwynProcess second(story.Arguments("second.txt", false));
    testing_support::DialogWatcher box("OK", second.id(), "", kAnotherRunText);
    ASSERT_TRUE(second.WaitForExit(kLongestRunMilliseconds)) << second.StillRunning();
    ASSERT_TRUE(second.WaitForEveryProgramStarted(kLongestRunMilliseconds)) << second.StillRunning();
    EXPECT_EQ(1618u, second.exitCode());
    const std::vector<testing_support::SeenDialog> seen = box.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("Uninstall", seen[0].caption);
    const std::string text = seen[0].texts.empty() ? std::string() : seen[0].texts.back();
    EXPECT_NE(std::string::npos, text.find(story.log())) << text;
    EXPECT_NE(std::string::npos, text.find("This uninstall ends without changing anything.")) << text;
    const std::vector<std::string> lines = ActionLogLines(story.ActionLog("second.txt"));
    EXPECT_TRUE(HasLineStartingWith(lines, "lock: "));
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "exit code: 1618") != lines.end());
    EXPECT_FALSE(HasLineStartingWith(lines, "log: ")) << "the refused run read the log";
    // Nothing changed yet but what the first run did before the second started.
    EXPECT_EQ(1u, RecordedCalls(story.program()).size());
  }
  story.ReleaseProgram();

  ASSERT_TRUE(first.WaitForExit(kLongestRunMilliseconds)) << first.StillRunning();
  ASSERT_TRUE(first.WaitForEveryProgramStarted(kLongestRunMilliseconds)) << first.StillRunning();
  EXPECT_EQ(0u, first.exitCode());
  EXPECT_FALSE(Exists(story.log()));
  EXPECT_FALSE(Exists(story.log() + ".progress"));
  EXPECT_EQ(Dword(2).stored, ReadState(TheSharedCount(story.sharedOfThree())));
  EXPECT_EQ(Dword(3).stored, ReadState(TheSharedCount(story.sharedOfFour())));
  EXPECT_EQ(1u, RecordedCalls(story.program()).size());
}

}  // namespace
}  // namespace dellwyn::testing
