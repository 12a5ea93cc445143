// Two runs of one installation started at once, as a deployment tool that retries, a user who
// double-clicks twice or a script started on top of a scheduled task starts them: one run
// does the whole uninstall, the other changes nothing and ends with 1618. Afterwards the
// machine is as one whole run leaves it: the removal program ran once, each shared count was
// lowered once, and no progress record is left. A run after a run that was killed (whose lock
// went with it) goes on as any run.
//
// The removal program of the run that goes on is held until the other run has ended, so that
// the second run starts while the first is still going on however slowly the machine starts
// them: a run that met no other would find the log gone and end with 1603, and the test would
// say so.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dellwyn_runs_win32.h"
#include "expectations_win32.h"
#include "items_win32.h"
#include "slow_removal_story_win32.h"
#include "wine_start_win32.h"

namespace dellwyn::testing {
namespace {

// How long a held removal program waits at most for the test to release it.
constexpr unsigned kProgramMilliseconds = kLongestRunMilliseconds / 2;
constexpr DWORD kStartGaps[] = {0, 200, 500};
constexpr int kRounds = 3;

constexpr char kRefusal[] = ": another run of this installation is going on: nothing was done (exit code 1618)";

std::string OneALine(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

// The action log's line about the lock; empty when there is none.
std::string LockLine(const std::vector<std::string>& lines) {
  const auto found =
      std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("lock: ", 0) == 0; });
  return found == lines.end() ? std::string() : *found;
}

// The lock's object name in a line "lock: <name>: ...".
std::string LockNameIn(const std::string& line) {
  const std::size_t end = line.find(": ", 6);
  return end == std::string::npos ? std::string() : line.substr(6, end - 6);
}

// What a run that met another one going on wrote: its lock line says so, it read no log, it
// took no action, and it ended with 1618.
void ExpectRefusedRun(const std::vector<std::string>& lines, const std::string& what) {
  const std::string lock = LockLine(lines);
  EXPECT_NE(std::string::npos, lock.find(kRefusal)) << what << ": " << lock << OneALine(lines);
  EXPECT_FALSE(HasLineStartingWith(lines, "log: ")) << what << ": the refused run read the log" << OneALine(lines);
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.find(" | ") != std::string::npos; }))
      << what << ": the refused run took actions" << OneALine(lines);
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "exit code: 1618") != lines.end()) << what << OneALine(lines);
}

// Starts Dellwyn with `arguments` and waits until its removal program has recorded its start:
// the run holds its lock and is in the middle of its work.
void WaitUntilTheProgramRuns(const SlowRemovalStory& story, DellwynProcess& dellwyn) {
  const DWORD started = GetTickCount();
  while (RecordedCalls(story.program()).empty() && GetTickCount() - started < kLongestRunMilliseconds) {
    if (dellwyn.WaitForExit(10)) break;
  }
}

class ConcurrentRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, std::getenv("SEALED_PREFIX")) << "run this test through tests/support/with-sealed-prefix";
    // One whole run alone: what every pair must leave.
    story.LayOut();
    const WatchedRun whole = RunWatchingWindows(story.Arguments("whole run.txt"));
    ASSERT_TRUE(whole.ended) << kRunNotEnded;
    wholeExitCode = whole.exitCode;
    wholeRunLeft = story.Snapshot();
    // The yardstick must be an uninstall that did its work, once.
    ASSERT_FALSE(Exists(story.log())) << "the whole run left its log";
    ASSERT_EQ(Dword(2).stored, ReadState(TheSharedCount(story.sharedOfThree())));
    ASSERT_EQ(Dword(3).stored, ReadState(TheSharedCount(story.sharedOfFour())));
    ASSERT_EQ(1u, RecordedCalls(story.program()).size());
    const std::string lock = LockLine(ActionLogLines(story.ActionLog("whole run.txt")));
    ASSERT_NE(std::string::npos, lock.find(": this run is the only run of this installation")) << lock;
  }

  ScratchArea area;
  SlowRemovalStory story{area, kProgramMilliseconds};
  int wholeExitCode = -1;
  MachineSnapshot wholeRunLeft;
};

TEST_F(ConcurrentRuns, OfTwoRunsStartedAtOnceOneDoesTheWholeUninstallAndTheOtherNothing) {
  for (int round = 1; round <= kRounds; ++round) {
    for (const DWORD gap : kStartGaps) {
      int exitCodes[2] = {-1, -1};
      // A pair of which Wine failed to start one is laid out and started again.
      for (int attempt = 1;; ++attempt) {
        story.LayOut();
        ASSERT_TRUE(story.HoldProgram());
        const DellwynStart firstStart(story.Arguments("first.txt"));
        DellwynProcess first(story.Arguments("first.txt"));
        Sleep(gap);
        const DellwynStart secondStart(story.Arguments("second.txt"));
        DellwynProcess second(story.Arguments("second.txt"));
        ASSERT_TRUE(first.started() && second.started());
        // One run holds the lock and waits for its program; the other ends (refused, when all
        // is well). Then the program may end too.
        const DWORD started = GetTickCount();
        while (!first.WaitForExit(10) && !second.WaitForExit(0) && GetTickCount() - started < kLongestRunMilliseconds) {
        }
        story.ReleaseProgram();
        ASSERT_TRUE(first.WaitForEveryProgramStarted(kLongestRunMilliseconds)) << first.StillRunning();
        ASSERT_TRUE(second.WaitForEveryProgramStarted(kLongestRunMilliseconds)) << second.StillRunning();
        exitCodes[0] = static_cast<int>(first.exitCode());
        exitCodes[1] = static_cast<int>(second.exitCode());
        const bool firstFailed = firstStart.WineFailedToStart(first.exitCode());
        const bool secondFailed = secondStart.WineFailedToStart(second.exitCode());
        if (!(firstFailed || secondFailed) ||
            !DellwynStart::StartAgain(firstFailed ? "the pair's first run" : "the pair's second run",
                                      firstFailed ? first.exitCode() : second.exitCode(), attempt)) {
          break;
        }
      }
      const std::string what = "round " + std::to_string(round) + ", second run " + std::to_string(gap) +
                               " ms after the first (exit codes " + std::to_string(exitCodes[0]) + " and " +
                               std::to_string(exitCodes[1]) + ")";
      const std::vector<std::string> differences = SnapshotDifferences(wholeRunLeft, story.Snapshot());
      std::printf("%s; %lu differences from one whole run\n", what.c_str(),
                  static_cast<unsigned long>(differences.size()));
      std::fflush(stdout);

      // The removal program ran once, each count went down once, no record stayed: all as one
      // whole run leaves the machine.
      EXPECT_TRUE(differences.empty()) << what << "; differences from one whole run:" << OneALine(differences);
      EXPECT_FALSE(Exists(story.log() + ".progress")) << what;
      ASSERT_TRUE((exitCodes[0] == 1618) != (exitCodes[1] == 1618)) << what << ": not exactly one run refused";
      const int refused = exitCodes[0] == 1618 ? 0 : 1;
      EXPECT_EQ(wholeExitCode, exitCodes[1 - refused]) << what;
      const std::vector<std::string> refusedLines =
          ActionLogLines(story.ActionLog(refused == 0 ? "first.txt" : "second.txt"));
      const std::vector<std::string> wholeLines =
          ActionLogLines(story.ActionLog(refused == 0 ? "second.txt" : "first.txt"));
      ExpectRefusedRun(refusedLines, what);
      // Both runs named the installation's lock alike.
      const std::string lockName = LockNameIn(LockLine(wholeLines));
      EXPECT_NE(std::string::npos, LockLine(wholeLines).find(": this run is the only run of this installation"))
          << what << ": " << LockLine(wholeLines);
      EXPECT_EQ(lockName, LockNameIn(LockLine(refusedLines))) << what;
    }
  }
}

TEST_F(ConcurrentRuns, ARunAfterAKilledRunGoesOnAndFinishesTheUninstall) {
  for (int attempt = 1;; ++attempt) {
    story.LayOut();
    ASSERT_TRUE(story.HoldProgram());
    const DellwynStart start(story.Arguments("killed.txt"));
    DellwynProcess killed(story.Arguments("killed.txt"));
    WaitUntilTheProgramRuns(story, killed);
    const bool wasKilled = killed.Kill();
    story.ReleaseProgram();
    ASSERT_TRUE(killed.WaitForEveryProgramStarted(kLongestRunMilliseconds)) << killed.StillRunning();
    if (wasKilled) break;
    ASSERT_TRUE(start.WineFailedToStart(killed.exitCode()) &&
                DellwynStart::StartAgain("the run to be killed", killed.exitCode(), attempt))
        << "the run ended before it could be killed (exit code " << killed.exitCode() << ")";
  }
  ASSERT_TRUE(Exists(story.log())) << "the killed run had got as far as deleting its log";

  const WatchedRun again = RunWatchingWindows(story.Arguments("again.txt"));
  ASSERT_TRUE(again.ended) << kRunNotEnded;
  EXPECT_EQ(wholeExitCode, again.exitCode);
  // The lock of the same installation, which went with the killed run.
  const std::vector<std::string> lines = ActionLogLines(story.ActionLog("again.txt"));
  const std::string lock = LockLine(lines);
  EXPECT_EQ(LockNameIn(LockLine(ActionLogLines(story.ActionLog("killed.txt")))), LockNameIn(lock));
  EXPECT_EQ(std::string::npos, lock.find("another run")) << lock;
  EXPECT_TRUE(HasLineStartingWith(lines, "log: ")) << OneALine(lines);

  // The killed run was stopped while its program ran, so the record does not say the program
  // ran to its end, and the run again starts it again; everything else is as one whole run
  // leaves it.
  const std::vector<std::string> calls = RecordedCalls(story.program());
  EXPECT_EQ(2u, calls.size()) << OneALine(calls);
  MachineSnapshot left = story.Snapshot();
  MachineSnapshot whole = wholeRunLeft;
  const std::string callsFile = "file " + story.program().substr(0, story.program().rfind('.')) + ".calls";
  EXPECT_EQ(1u, left.erase(callsFile)) << "no " << callsFile;
  whole.erase(callsFile);
  const std::vector<std::string> differences = SnapshotDifferences(whole, left);
  EXPECT_TRUE(differences.empty()) << "differences from one whole run:" << OneALine(differences);
}

}  // namespace
}  // namespace dellwyn::testing
