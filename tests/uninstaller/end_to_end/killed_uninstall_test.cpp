// An uninstall that is killed part way (TerminateProcess, as a crash or the task manager ends
// a program) and then started again with the same command ends exactly as one whole run ends:
// the same files, directories, keys, values, INI entries and shared counts, and the same exit
// code. Wine's server lives on, so everything the killed run did stays done; the second run
// must neither do any of it twice (a shared count released again) nor find the log gone
// before the work it names is finished. A kill that comes after the log's deletion, or after
// the run's end, finds the uninstall done: the second run must then change nothing.
//
// The kills fall at random moments of the run, drawn from a seed that the output names:
// DELLWYN_KILL_SEED=<seed> draws the same delays again.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dellwyn_runs_win32.h"
#include "interrupted_uninstall_story_win32.h"
#include "items_win32.h"
#include "wine_start_win32.h"

namespace dellwyn::testing {
namespace {

// A run takes a fraction of a second: enough pairs that kills fall in most of its phases.
constexpr int kPairs = 12;
constexpr unsigned long kDefaultSeed = 20261213;

unsigned long Seed() {
  const char* chosen = std::getenv("DELLWYN_KILL_SEED");
  return chosen ? std::strtoul(chosen, nullptr, 10) : kDefaultSeed;
}

// How a run that was to be killed went.
struct FirstRun {
  enum class End {
    kKilledWithTheLog,  // killed while its log was there: the second run finishes its work
    kKilledAfterTheLog,  // killed when its log was gone already: the uninstall was done
    kEndedByItself,      // ended before the kill
  };
  End end = End::kKilledWithTheLog;
  int exitCode = -1;  // when it ended by itself
  std::string lastAction;  // the last line it wrote to the action log
};

// The action lines of an action log ("PHASE | ACTION | OBJECT | OUTCOME"), without the run's
// own notes.
std::vector<std::string> ActionsOf(const std::vector<std::string>& lines) {
  std::vector<std::string> actions;
  for (const std::string& line : lines) {
    if (line.find(" | ") != std::string::npos) actions.push_back(line);
  }
  return actions;
}

// When the kill comes: after a delay, or as soon as the action log holds that many actions
// (the run goes on while the test looks, so it may be a few actions later).
struct KillPoint {
  DWORD delay = 0;
  std::size_t actions = 0;  // 0: by the delay
};

// Waits until the run has written `actions` actions to the action log, or has ended.
void WaitForActions(DellwynProcess& dellwyn, const InterruptedUninstallStory& story, std::size_t actions) {
  const DWORD started = GetTickCount();
  while (!dellwyn.WaitForExit(1) && GetTickCount() - started < kLongestRunMilliseconds) {
    if (ActionsOf(ActionLogLines(story.actionLog())).size() >= actions) return;
  }
}

FirstRun RunAndKill(const InterruptedUninstallStory& story, const KillPoint& point) {
  FirstRun run;
  for (int attempt = 1;; ++attempt) {
    const DellwynStart start(story.Arguments());
    DellwynProcess dellwyn(story.Arguments());
    EXPECT_TRUE(dellwyn.started());
    if (point.actions == 0) {
      dellwyn.WaitForExit(point.delay);
    } else {
      WaitForActions(dellwyn, story, point.actions);
    }
    if (!dellwyn.Kill()) {
      run.end = FirstRun::End::kEndedByItself;
      run.exitCode = static_cast<int>(dellwyn.exitCode());
    } else if (!Exists(story.log())) {
      run.end = FirstRun::End::kKilledAfterTheLog;
    }
    // Nothing the killed run started may still act when the second run starts.
    EXPECT_TRUE(dellwyn.WaitForEveryProgramStarted(kLongestRunMilliseconds)) << dellwyn.StillRunning();
    // A run that died while Wine started it did nothing: the same kill again.
    if (run.end != FirstRun::End::kEndedByItself || !start.WineFailedToStart(dellwyn.exitCode()) ||
        !DellwynStart::StartAgain("the run to be killed", dellwyn.exitCode(), attempt)) {
      break;
    }
    run = FirstRun{};
  }
  const std::vector<std::string> actions = ActionLogLines(story.actionLog());
  if (!actions.empty()) run.lastAction = actions.back();
  return run;
}

std::string Described(const FirstRun& run) {
  switch (run.end) {
    case FirstRun::End::kKilledWithTheLog:
      return "killed part way, after \"" + run.lastAction + "\"";
    case FirstRun::End::kKilledAfterTheLog:
      return "killed after its log was deleted, after \"" + run.lastAction + "\"";
    case FirstRun::End::kEndedByItself:
      return "the first run had ended by itself (exit code " + std::to_string(run.exitCode) + ")";
  }
  return "";
}

// The lines of the action log that name one of the words.
std::vector<std::string> ActionsAbout(const InterruptedUninstallStory& story, const std::vector<std::string>& words) {
  std::vector<std::string> found;
  for (const std::string& line : ActionLogLines(story.actionLog())) {
    for (const std::string& word : words) {
      if (line.find(word) != std::string::npos) {
        found.push_back(line);
        break;
      }
    }
  }
  return found;
}

std::string OneALine(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

TEST(KilledUninstall, RunAgainWithTheSameCommandEndsAsOneWholeRun) {
  ASSERT_NE(nullptr, std::getenv("SEALED_PREFIX")) << "run this test through tests/support/with-sealed-prefix";
  ScratchArea area;
  InterruptedUninstallStory story(area);

  // One whole run: what it leaves, its exit code, and how long it takes. The first run in the
  // prefix is slower (Wine loads everything afresh): a second one is the yardstick, and the
  // two must leave the same, or no comparison below would mean anything.
  const auto wholeRun = [&](DWORD& milliseconds) {
    story.LayOut();
    const DWORD started = GetTickCount();
    const WatchedRun run = RunWatchingWindows(story.Arguments());
    milliseconds = GetTickCount() - started;
    EXPECT_TRUE(run.ended) << kRunNotEnded;
    return run;
  };
  DWORD wholeRunMilliseconds = 0;
  const WatchedRun warmUp = wholeRun(wholeRunMilliseconds);
  const MachineSnapshot warmUpLeft = story.Snapshot();
  const WatchedRun whole = wholeRun(wholeRunMilliseconds);
  ASSERT_TRUE(warmUp.ended && whole.ended) << kRunNotEnded;
  const MachineSnapshot wholeRunLeft = story.Snapshot();
  ASSERT_EQ(warmUp.exitCode, whole.exitCode) << "two whole runs of the same story";
  ASSERT_TRUE(SnapshotDifferences(warmUpLeft, wholeRunLeft).empty())
      << "two whole runs of the same story left different things:"
      << OneALine(SnapshotDifferences(warmUpLeft, wholeRunLeft));
  // The yardstick itself must be an uninstall that did its work.
  ASSERT_FALSE(Exists(story.log())) << "the whole run left its log";
  ASSERT_EQ(Dword(1).stored, ReadState(TheSharedCount(story.sharedFile())))
      << "the whole run did not lower the shared count from 2 to 1";

  const unsigned long seed = Seed();
  std::printf("whole run: %lu ms, exit code %d; seed %lu (DELLWYN_KILL_SEED=%lu draws these kills again)\n",
              static_cast<unsigned long>(wholeRunMilliseconds), whole.exitCode, seed, seed);
  std::mt19937 random(seed);
  // Kills at random moments, which fall mostly where the run spends its time (deleting files),
  // and then one at a random action of every phase, however short.
  std::vector<KillPoint> points;
  std::uniform_int_distribution<DWORD> delays(0, wholeRunMilliseconds);
  for (int pair = 1; pair <= kPairs; ++pair) points.push_back(KillPoint{delays(random), 0});
  const std::vector<std::string> wholeActions = ActionsOf(ActionLogLines(story.actionLog()));
  std::map<std::string, std::pair<std::size_t, std::size_t>> phases;  // first and last action, from 1
  for (std::size_t i = 0; i < wholeActions.size(); ++i) {
    const std::string phase = wholeActions[i].substr(0, wholeActions[i].find(" | "));
    if (!phases.count(phase)) phases[phase].first = i + 1;
    phases[phase].second = i + 1;
  }
  for (const auto& [phase, actions] : phases) {
    points.push_back(KillPoint{0, std::uniform_int_distribution<std::size_t>(actions.first, actions.second)(random)});
  }

  std::map<FirstRun::End, int> ends;
  for (std::size_t pair = 1; pair <= points.size(); ++pair) {
    const KillPoint& point = points[pair - 1];
    story.LayOut();
    const FirstRun first = RunAndKill(story, point);
    ++ends[first.end];
    const WatchedRun again = RunWatchingWindows(story.Arguments());
    ASSERT_TRUE(again.ended) << kRunNotEnded;
    const std::vector<std::string> differences = SnapshotDifferences(wholeRunLeft, story.Snapshot());
    const std::string when = point.actions == 0
                                 ? "kill at " + std::to_string(point.delay) + " ms"
                                 : "kill once action " + std::to_string(point.actions) + " (\"" +
                                       wholeActions[point.actions - 1].substr(0, 60) + "...\") is logged";
    const std::string what = "pair " + std::to_string(pair) + ", " + when + ": " + Described(first);
    std::printf("%s; run again: exit code %d, %lu differences from the whole run\n", what.c_str(), again.exitCode,
                static_cast<unsigned long>(differences.size()));
    std::fflush(stdout);

    EXPECT_TRUE(differences.empty()) << what << "; differences from the whole run:" << OneALine(differences)
                                     << "\nwhat the runs said about the progress record and the shared file:"
                                     << OneALine(ActionsAbout(story, {"progress", "take up", "SHARED.DLL"}));
    // The exit code a script sees is the one of the run that finished the work. Once the log
    // is gone, a second run can only say that it finds no log.
    if (first.end == FirstRun::End::kKilledWithTheLog) {
      EXPECT_EQ(whole.exitCode, again.exitCode) << what;
    } else if (first.end == FirstRun::End::kEndedByItself) {
      EXPECT_EQ(whole.exitCode, first.exitCode) << what;
    }
  }
  std::printf("%d pairs killed part way, %d killed after the log was deleted, %d ended by themselves before the kill\n",
              ends[FirstRun::End::kKilledWithTheLog], ends[FirstRun::End::kKilledAfterTheLog],
              ends[FirstRun::End::kEndedByItself]);
}

}  // namespace
}  // namespace dellwyn::testing
