// The Windows side of the power-cut test (power_cut_test.py): the interrupted uninstall's story
// in a scratch area of a fixed name, which stays between the script's Wine processes, since a
// power cut ends every one of them.
//   power_cut_story layout [FILE]  empties the area and lays the installation out in it (and
//                                  keeps what it laid out in FILE)
//   power_cut_story run            runs Dellwyn.exe on it to its end; prints "started" when it
//                                  runs and "exit code: N" at its end
//   power_cut_story snapshot FILE  keeps what the area holds now in FILE
//   power_cut_story compare FILE   prints every difference from the snapshot in FILE
//   power_cut_story flush-probe KEY NAME DATA
//                                  sets the value NAME (text DATA) of HKEY_CURRENT_USER\KEY,
//                                  flushes the key with RegFlushKey, says "flushed" and then
//                                  waits to be killed: what Wine saves of it is for the script
//                                  to find out
// Every command says "story: COMMAND" first, before anything else: a process that ends
// without saying it never ran this program (the script tells Wine's failures to start it by
// that). Exit status 0 when the command did its work (compare: no difference), 1 when not, 2
// when it was used wrongly.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "dellwyn_runs_win32.h"
#include "interrupted_uninstall_story_win32.h"
#include "wine_start_win32.h"

namespace dellwyn::testing {
namespace {

constexpr char kAreaName[] = "Power Cut";

int Usage() {
  std::fprintf(stderr, "usage: power_cut_story layout [FILE] | run | snapshot FILE | compare FILE | "
                       "flush-probe KEY NAME DATA\n");
  return 2;
}

// The layout reports what it could not make as test failures; here they fail the command.
int Outcome(bool done) { return done && !::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed() ? 0 : 1; }

// Says "started" as soon as Dellwyn.exe runs, so that the script's delays count from there and
// not from Wine's own start. A run that Wine failed to start is started again (and says
// "started" again).
int Run(const InterruptedUninstallStory& story) {
  for (int attempt = 1;; ++attempt) {
    const DellwynStart start(story.Arguments());
    DellwynProcess dellwyn(story.Arguments());
    if (!dellwyn.started()) {
      std::printf("cannot start %s: error %lu\n", DellwynProgram().c_str(), GetLastError());
      return 1;
    }
    std::printf("started\n");
    std::fflush(stdout);
    if (!dellwyn.WaitForExit(kLongestRunMilliseconds) ||
        !dellwyn.WaitForEveryProgramStarted(kLongestRunMilliseconds)) {
      std::printf("%s: %s\n", kRunNotEnded, dellwyn.StillRunning().c_str());
      return 1;
    }
    if (start.WineFailedToStart(dellwyn.exitCode()) &&
        DellwynStart::StartAgain("Dellwyn.exe", dellwyn.exitCode(), attempt)) {
      continue;
    }
    std::printf("exit code: %lu\n", dellwyn.exitCode());
    return 0;
  }
}

int Compare(const InterruptedUninstallStory& story, const std::string& file) {
  const std::optional<MachineSnapshot> before = LoadSnapshot(file);
  if (!before) {
    std::printf("cannot read the snapshot %s\n", file.c_str());
    return 1;
  }
  const std::vector<std::string> differences = SnapshotDifferences(*before, story.Snapshot());
  for (const std::string& difference : differences) std::printf("%s\n", difference.c_str());
  return differences.empty() ? 0 : 1;
}

int FlushProbe(const std::string& key, const std::string& name, const std::string& data) {
  HKEY open;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &open, nullptr) !=
      ERROR_SUCCESS) {
    return 1;
  }
  const bool set = RegSetValueExA(open, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                  static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
  const bool flushed = set && RegFlushKey(open) == ERROR_SUCCESS;
  RegCloseKey(open);
  if (!flushed) return 1;
  std::printf("flushed\n");
  std::fflush(stdout);
  Sleep(INFINITE);
  return 0;
}

int Main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "flush-probe") return argc == 5 ? FlushProbe(argv[2], argv[3], argv[4]) : Usage();
  ScratchArea area(kAreaName);
  InterruptedUninstallStory story(area);
  if (command == "layout" && (argc == 2 || argc == 3)) {
    story.LayOut();
    return Outcome(argc == 2 || SaveSnapshot(story.Snapshot(), argv[2]));
  }
  if (command == "run" && argc == 2) return Run(story);
  if (command == "snapshot" && argc == 3) return Outcome(SaveSnapshot(story.Snapshot(), argv[2]));
  if (command == "compare" && argc == 3) return Compare(story, argv[2]);
  return Usage();
}

}  // namespace
}  // namespace dellwyn::testing

int main(int argc, char** argv) {
  std::printf("story: %s\n", argc > 1 ? argv[1] : "");
  std::fflush(stdout);
  const int status = dellwyn::testing::Main(argc, argv);
  std::fflush(stdout);
  return status;
}
