// An uninstall that stops after any of its steps (the process killed, or the power cut so that
// the registry loses what was not yet on disk) and is then run again with the same choices ends
// as one whole run ends: the same files, directories, registry keys, values and shared counts,
// the same INI entries, the same outcome, and nothing of the progress record left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/run/core/journaling_machines.h"
#include "text/message_ids.h"
#include "engine/registry/core/registry_data.h"
#include "engine/run/core/run_progress.h"
#include "uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

constexpr char kLogPath[] = "C:\\APP\\INSTALL.LOG";
constexpr char kLauncherKey[] = "Software\\Marlet Solutions\\Marlet Installation System\\Repair\\C:/APP/INSTALL.LOG";
constexpr char kCommon[] = "C:\\SHARED\\COMMON.DLL";  // counted twice, by this and another program
constexpr char kOwn[] = "C:\\APP\\OWN.DLL";        // counted once, by this installation alone
constexpr char kCleanUp[] = "C:\\APP\\CLEANUP.EXE";
constexpr char kIni[] = "C:\\WINDOWS\\DEMO.INI";

const std::string kFirstSection = "*** Installation Started 01/02/2026 10:00 ***\r\nTitle: Demo\r\n";
const std::string kSecondHeader = "*** Installation Started 03/04/2026 11:00 ***";
const std::string kSecondSection = kSecondHeader + "\r\nTitle: Demo Update\r\n";

RegistryValue Text(const std::string& text) { return {kValueString, text + '\0'}; }

// How a run stops: the process ends, or the machine goes down with it and the registry loses
// what was not on disk; on some systems (Wine) even what the run flushed.
enum class Stop { kProcessKilled, kPowerCut, kPowerCutLosingFlushes };

struct RunStopped {};

// The run's journal: the run stops, as a crash would stop it, right after its `stopAfter`-th
// action (none: it runs to its end). Actions after the stop (destructors on the way out) are
// not counted.
class StoppingJournal : public CollectedJournal {
 public:
  explicit StoppingJournal(std::optional<std::size_t> stopAfter) : stopAfter_(stopAfter) {}
  void Action(const std::string& action, const std::string& object, ActionOutcome outcome,
              const std::string& reason) override {
    if (stopped_) return;
    CollectedJournal::Action(action, object, outcome, reason);
    if (stopAfter_ && lines.size() == *stopAfter_) {
      stopped_ = true;
      throw RunStopped{};
    }
  }

 private:
  std::optional<std::size_t> stopAfter_;
  bool stopped_ = false;
};

// One fake machine with one installation on it, in one of two shapes: a single installation
// undone as a whole, or two of which the latest is rolled back.
class Installation : public FakeMachines {
 public:
  // `withServiceAndManager`: the installation also set up a service of its own and named a
  // per-user manager to call at its removal.
  explicit Installation(bool rollback, bool withServiceAndManager = false) : rollback_(rollback) {
    log.title = "Demo";
    registry.AddKey(kLocalMachine, kLauncherKey);
    if (rollback) {
      LayOutTwoInstallations();
    } else {
      LayOutOneInstallation();
    }
    if (withServiceAndManager) {
      log.services = {Service("DemoService", log.installCount)};
      services.installed = {{"DemoService", std::string("\"") + kCleanUp + "\" /service"}};
      log.perUserId = "user-7";
      registry.AddValue(kLocalMachine, kPerUserManagerKey, kPerUserManagerValue, Text("C:\\TOOLS\\TOVUSER.EXE"));
    }
    // What the machine held before the run is on its disk.
    registry.MarkOnDisk();
    // The user lets go of the file no program uses any more.
    questions.answers = {SharedFileAnswer::kRemove};
    choices.method = UninstallMethod::kAutomatic;
    choices.rollback = rollback;
  }

  struct Result {
    bool stopped = false;
    WorkOutcome outcome;
    std::vector<std::string> lines;  // "PHASE | ACTION | OBJECT | OUTCOME"
  };

  // Runs the uninstall through the program's own journaling machines, so that every change is
  // one step; with `stopAfter` it stops right after that many.
  Result Uninstall(std::optional<std::size_t> stopAfter = std::nullopt, Stop stop = Stop::kProcessKilled) {
    StoppingJournal journal(stopAfter);
    // A new process, as the program is started again.
    host.pageUp = false;
    registry.flushSaves = stop != Stop::kPowerCutLosingFlushes;
    Result result;
    // The program reads the log first: once the log is gone, all it can do is finish after it.
    if (!files.HasFile(kLogPath)) {
      FinishAfterLogDeleted(files, kLogPath, journal, recordJudge);
      result.lines = journal.lines;
      return result;
    }
    UninstallMachines machines = Machines();
    JournalingMachines journaling(machines, nullptr, journal, [] { return std::string("(reason)"); });
    try {
      result.outcome = journaling.WithFailures(RunUninstall(log, kLogPath, journaling.Machines(), Settings()));
    } catch (const RunStopped&) {
      result.stopped = true;
      if (stop != Stop::kProcessKilled) registry.LoseWhatIsNotOnDisk();
    }
    result.lines = journal.lines;
    return result;
  }

  // Everything a run may change, one line each.
  std::vector<std::string> State() const {
    std::vector<std::string> state = files.State();
    for (const std::string& line : registry.State()) state.push_back(line);
    // An INI entry is what its last write left.
    std::map<std::string, std::string> entries;
    for (const std::string& write : ini.writes) entries[write.substr(0, write.find_first_of("= ", write.find(']') + 2))] = write;
    for (const auto& [entry, write] : entries) state.push_back("ini " + write);
    std::set<std::string> programs;
    for (const std::string& entry : host.journal) {
      if (entry.compare(0, 4, "run ") == 0 || entry.compare(0, 6, "start ") == 0) programs.insert(entry);
    }
    for (const std::string& program : programs) state.push_back("ran " + program);
    std::set<std::string> recycled(files.recycleBin.begin(), files.recycleBin.end());
    for (const std::string& path : recycled) state.push_back("in the Recycle Bin " + path);
    return state;
  }

  // How often each program was run or started.
  std::map<std::string, int> ProgramCalls() const {
    std::map<std::string, int> calls;
    for (const std::string& entry : host.journal) {
      if (entry.compare(0, 4, "run ") == 0 || entry.compare(0, 6, "start ") == 0) ++calls[entry];
    }
    return calls;
  }

  InstallLog log;

 private:
  void CommonParts(InstallNumber install) {
    log.files.push_back(SharedFile(kCommon, install, 1));
    log.files.push_back(SharedFile(kOwn, install, 1));
    registry.AddValue(kLocalMachine, kSharedDllsKey, kCommon, DwordValue(2));
    registry.AddValue(kLocalMachine, kSharedDllsKey, kOwn, DwordValue(1));
    files.AddDirectory("C:\\SHARED");
    files.AddFile(kCommon, "common");
    files.AddFile(kOwn, "own");
    log.regValues = {CreatedValue("Software\\Demo", "Version", install), CreatedValue("Software\\Demo", "Path", install)};
    registry.AddValue(kCurrentUser, "Software\\Demo", "Version", Text("2.0"));
    registry.AddValue(kCurrentUser, "Software\\Demo", "Path", Text("C:\\APP"));
    log.regOldValues = {ChangedValue("Software\\Shared", "Level", "1", "5", install)};
    log.regOldValues[0].type = kValueString;
    registry.AddValue(kCurrentUser, "Software\\Shared", "Level", Text("7"));
    log.regTrees = {CreatedTree("Software\\Demo\\Cache", install)};
    registry.AddValue(kCurrentUser, "Software\\Demo\\Cache\\Deep", "Item", Text("x"));
    log.iniEntries = {IniEntry(kIni, "Size", "10", "12", install)};
    ini.existing.insert(kIni);
    log.executes = {Program(kCleanUp, install)};
    log.files.push_back(NewFile(kCleanUp, install));
    files.AddFile(kCleanUp, "program");
  }

  void LayOutOneInstallation() {
    log.installCount = 1;
    files.AddFile(kLogPath, kFirstSection);
    files.AddDirectory("C:\\APP");
    files.AddDirectory("C:\\APP\\DATA");
    files.AddDirectory("C:\\OTHER");
    files.AddFile("C:\\OTHER\\KEEP.TXT", "another program's");
    for (const char* name : {"A.EXE", "B.DLL", "C.HLP", "DATA\\D.DAT", "DATA\\E.DAT"}) {
      const std::string path = std::string("C:\\APP\\") + name;
      log.files.push_back(NewFile(path, 1));
      files.AddFile(path, name);
    }
    files.AddFile("C:\\APP\\DATA\\NOTES.TXT", "the user's");
    CommonParts(1);
    log.dirs = {MadeDirectory("C:\\APP\\", 1), MadeDirectory("C:\\APP\\DATA", 1, 1)};
  }

  void LayOutTwoInstallations() {
    log.installCount = 2;
    log.latestInstallOffset = kFirstSection.size();
    log.latestInstallHeader = kSecondHeader;
    files.AddFile(kLogPath, kFirstSection + kSecondSection);
    files.AddDirectory("C:\\APP");
    files.AddDirectory("C:\\APP\\BACKUP");
    log.files = {NewFile("C:\\APP\\A.EXE", 1), NewFile("C:\\APP\\PATCH.DLL", 2),
                 ReplacedFile("C:\\APP\\CORE.DLL", "C:\\APP\\BACKUP\\CORE.DLL", 2),
                 ReplacedFile("C:\\APP\\MAIN.EXE", "C:\\APP\\BACKUP\\MAIN.EXE", 2)};
    files.AddFile("C:\\APP\\A.EXE", "a 1");
    files.AddFile("C:\\APP\\PATCH.DLL", "patch 2");
    files.AddFile("C:\\APP\\CORE.DLL", "core 2");
    files.AddFile("C:\\APP\\BACKUP\\CORE.DLL", "core 1");
    files.AddFile("C:\\APP\\MAIN.EXE", "main 2");
    files.AddFile("C:\\APP\\BACKUP\\MAIN.EXE", "main 1");
    CommonParts(2);
    log.dirs = {MadeDirectory("C:\\APP\\", 1), MadeDirectory("C:\\APP\\BACKUP", 2)};
  }

  bool rollback_;
};

// The steps to stop after, from a whole run's actions: the first, a middle and the last of
// every phase (the last is the boundary to the next phase). After the run's last step nothing
// is left to take up: a run after it is a run of its own.
std::set<std::size_t> StopPoints(const std::vector<std::string>& lines) {
  std::map<std::string, std::vector<std::size_t>> byPhase;
  for (std::size_t i = 0; i < lines.size(); ++i) byPhase[lines[i].substr(0, lines[i].find(" | "))].push_back(i + 1);
  std::set<std::size_t> points;
  for (const auto& [phase, steps] : byPhase) {
    points.insert(steps.front());
    points.insert(steps[steps.size() / 2]);
    points.insert(steps.back());
  }
  points.erase(lines.size());
  return points;
}

// The step after which a whole run's journal line containing `text` was written.
std::size_t StepOf(const std::vector<std::string>& lines, const std::string& text) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) return i + 1;
  }
  ADD_FAILURE() << "no step " << text;
  return lines.size();
}

std::vector<std::string> Differences(const std::vector<std::string>& whole, const std::vector<std::string>& again) {
  std::vector<std::string> differences;
  const std::set<std::string> a(whole.begin(), whole.end());
  const std::set<std::string> b(again.begin(), again.end());
  for (const std::string& line : a) {
    if (!b.count(line)) differences.push_back("only after the whole run: " + line);
  }
  for (const std::string& line : b) {
    if (!a.count(line)) differences.push_back("only after the stop and the second run: " + line);
  }
  return differences;
}

struct Shape {
  const char* name;
  bool rollback;
};

class InterruptedRunTest : public ::testing::TestWithParam<Shape> {};

TEST_P(InterruptedRunTest, RunAgainAfterAStopAtAnyStepEndsAsOneWholeRun) {
  Installation whole(GetParam().rollback);
  const Installation::Result wholeRun = whole.Uninstall();
  ASSERT_FALSE(wholeRun.outcome.failed);
  const std::vector<std::string> expected = whole.State();
  // The whole run is what the test says it is: the counts, the log and the folders.
  if (GetParam().rollback) {
    EXPECT_EQ(whole.registry.Value(kLocalMachine, kSharedDllsKey, kCommon), DwordValue(1));
    EXPECT_EQ(whole.files.Content(kLogPath), kFirstSection);
    EXPECT_EQ(whole.files.Content("C:\\APP\\CORE.DLL"), "core 1");
  } else {
    EXPECT_EQ(whole.registry.Value(kLocalMachine, kSharedDllsKey, kCommon), DwordValue(1));
    EXPECT_FALSE(whole.files.HasFile(kLogPath));
    EXPECT_FALSE(whole.files.HasDirectory("C:\\APP"));
  }
  EXPECT_FALSE(whole.registry.Value(kLocalMachine, kSharedDllsKey, kOwn));
  EXPECT_FALSE(whole.files.HasFile(kOwn));
  EXPECT_FALSE(whole.files.HasFile(ProgressRecordPath(kLogPath)));

  const std::set<std::size_t> points = StopPoints(wholeRun.lines);
  // Where flushes save nothing, what the run changed in the registry before the log went is
  // lost to a power cut after it, with nothing left to redo it from: only the stops before.
  const std::size_t logGoes = StepOf(wholeRun.lines, GetParam().rollback ? "cut the log back |" : "remove the log |");
  const char* const names[] = {"process killed", "power cut", "power cut losing flushes"};
  for (const Stop stop : {Stop::kProcessKilled, Stop::kPowerCut, Stop::kPowerCutLosingFlushes}) {
    for (const std::size_t point : points) {
      if (stop == Stop::kPowerCutLosingFlushes && point >= logGoes) continue;
      const std::string where = std::string(names[static_cast<int>(stop)]) + " after step " +
                                std::to_string(point) + ": " + wholeRun.lines[point - 1];
      Installation machine(GetParam().rollback);
      const Installation::Result first = machine.Uninstall(point, stop);
      ASSERT_TRUE(first.stopped) << where;
      const Installation::Result again = machine.Uninstall();
      EXPECT_FALSE(again.stopped) << where;
      EXPECT_EQ(again.outcome.failed, wholeRun.outcome.failed) << where;
      EXPECT_EQ(again.outcome.restartRequested, wholeRun.outcome.restartRequested) << where;
      // One gap stays: between the deletion of the record, the log's last trace, and the
      // removal of the folder that held both, a stop leaves that folder, empty, with nothing
      // to say what it was.
      std::vector<std::string> expectedHere = expected;
      if (wholeRun.lines[point - 1] == "remove the log | delete file | C:\\APP\\INSTALL.LOG.progress | done") {
        expectedHere.push_back("directory C:\\APP");
      }
      for (const std::string& difference : Differences(expectedHere, machine.State())) {
        ADD_FAILURE() << where << "\n  " << difference;
      }
      // The program the installation runs at its removal ran once, or twice when the stop came
      // between its end and the record of it (as when it is cut short).
      const bool stoppedRightAfterIt = wholeRun.lines[point - 1].find("| run program |") != std::string::npos;
      for (const auto& [program, calls] : machine.ProgramCalls()) {
        EXPECT_EQ(calls, stoppedRightAfterIt ? 2 : 1) << where << ": " << program;
      }
    }
  }
}

bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

class TakingUpTest : public ::testing::Test {
 protected:
  // The steps of a whole run of the single installation.
  std::vector<std::string> steps = Installation(false).Uninstall().lines;
};

TEST_F(TakingUpTest, TheSecondRunSaysItTakesUpAndReleasesNoCountTwice) {
  Installation machine(false);
  machine.Uninstall(StepOf(steps, "| write value | HKEY_LOCAL_MACHINE\\" + std::string(kSharedDllsKey)));
  ASSERT_EQ(machine.registry.Value(kLocalMachine, kSharedDllsKey, kCommon), DwordValue(1));
  machine.host.pageUp = false;
  const Installation::Result again = machine.Uninstall();

  EXPECT_TRUE(HasLine(again.lines, "take up an interrupted run | take up | C:\\APP\\INSTALL.LOG.progress | done"));
  EXPECT_TRUE(HasLine(machine.host.journal, "page " + std::to_string(kTakingUpUninstallText)));
  EXPECT_EQ(machine.registry.Value(kLocalMachine, kSharedDllsKey, kCommon), DwordValue(1));
  EXPECT_FALSE(again.outcome.failed);
}

TEST_F(TakingUpTest, ACancelledRunKeepsItsRecordAndTheSameCommandReleasesNoCountTwice) {
  Installation machine(false);
  // Cancel as the first file goes: the counts are released by then.
  machine.host.onLine = [&](const std::string& line) {
    if (line.find("A.EXE") != std::string::npos) machine.cancelRequested = true;
  };
  machine.Uninstall();
  ASSERT_TRUE(machine.files.HasFile(kLogPath));
  ASSERT_TRUE(machine.files.HasFile(ProgressRecordPath(kLogPath)));
  ASSERT_EQ(machine.registry.Value(kLocalMachine, kSharedDllsKey, kCommon), DwordValue(1));

  machine.host.onLine = nullptr;
  machine.cancelRequested = false;
  machine.Uninstall();
  EXPECT_EQ(machine.registry.Value(kLocalMachine, kSharedDllsKey, kCommon), DwordValue(1));
  EXPECT_FALSE(machine.files.HasFile(kLogPath));
  EXPECT_FALSE(machine.files.HasFile(ProgressRecordPath(kLogPath)));
}

TEST_F(TakingUpTest, ARecordOfTheLogBeforeItChangedIsIgnoredAndSaidSo) {
  Installation machine(false);
  machine.Uninstall(StepOf(steps, "| write value | HKEY_LOCAL_MACHINE\\" + std::string(kSharedDllsKey)));
  // Meanwhile the program was installed again: a new log, the counts raised again.
  machine.files.AddFile(kLogPath, kFirstSection + "Title: Demo again\r\n");
  machine.registry.AddValue(kLocalMachine, kSharedDllsKey, kCommon, DwordValue(2));
  const Installation::Result again = machine.Uninstall();

  EXPECT_TRUE(HasLine(again.lines, "| ignore progress record | C:\\APP\\INSTALL.LOG.progress | done: it belongs to "
                                   "the log as it was before it changed; this run starts afresh"));
  EXPECT_EQ(machine.registry.Value(kLocalMachine, kSharedDllsKey, kCommon), DwordValue(1));
  EXPECT_FALSE(machine.files.HasFile(ProgressRecordPath(kLogPath)));
}

TEST_F(TakingUpTest, ARecordMadeWithOtherChoicesIsIgnored) {
  Installation machine(false);
  machine.Uninstall(StepOf(steps, "| write value | HKEY_LOCAL_MACHINE\\" + std::string(kSharedDllsKey)));
  machine.choices.silent = true;
  const Installation::Result again = machine.Uninstall();
  EXPECT_TRUE(HasLine(again.lines, "| ignore progress record | C:\\APP\\INSTALL.LOG.progress | done: it was made "
                                   "with other choices"));
}

TEST_F(TakingUpTest, ARecordCutShortOrUnreadableCountsOnlyItsWholeLines) {
  struct Case {
    const char* name;
    std::string tail;  // what follows the record's first two lines
    bool ignored;
  };
  const std::string release = "release 2 1 1 0 0 C:\\APP\\ONE TWO.DLL\n";
  const Case cases[] = {
      {"a line cut short by the stop is not read", release.substr(0, 12), false},
      {"a whole line is", release, false},
      {"a line of an unknown kind makes the record unreadable", "remove everything\n", true},
      {"so does a number that does not read", "release x 1 1 0 0 C:\\APP\\ONE TWO.DLL\n", true},
  };
  for (const Case& c : cases) {
    Installation machine(false);
    const std::string log = machine.files.Content(kLogPath);
    const FileDigest digest = DigestOf(log);
    const RunIdentity identity = IdentityOf(digest, machine.choices);
    // A record as a stopped run of this very log and these choices leaves it.
    RunProgress writer(machine.files, ProgressRecordPath(kLogPath));
    std::string unused;
    writer.Open(identity, digest, unused);
    writer.RecordProgramRan(kCleanUp);
    machine.files.AppendToFile(ProgressRecordPath(kLogPath), c.tail);

    RunProgress reader(machine.files, ProgressRecordPath(kLogPath));
    std::string why;
    const EarlierRun found = reader.Open(identity, digest, why);
    EXPECT_EQ(found, c.ignored ? EarlierRun::kIgnored : EarlierRun::kTakenUp) << c.name;
    EXPECT_EQ(reader.ProgramRan("c:\\app\\cleanup.exe"), !c.ignored) << c.name;
    EXPECT_EQ(reader.ReleaseOf("C:\\APP\\one two.dll") != nullptr, c.tail == release) << c.name;
  }
}

// A record a stopped run cut short, or one a write that failed left part of: read for what its
// whole lines hold, taken up, and still readable once the next run has added its own lines.
TEST_F(TakingUpTest, ARecordCutShortIsTakenUpForWhatItHoldsAndStaysReadable) {
  Installation machine(false);
  const FileDigest digest = DigestOf(machine.files.Content(kLogPath));
  const RunIdentity identity = IdentityOf(digest, machine.choices);
  const std::string path = ProgressRecordPath(kLogPath);
  {
    RunProgress writer(machine.files, path);
    std::string unused;
    writer.Open(identity, digest, unused);
    writer.RecordProgramRan(kCleanUp);
  }
  const std::string whole = machine.files.Content(path);
  const std::size_t headerEnd = whole.find('\n', whole.find('\n') + 1) + 1;
  const std::string header = whole.substr(0, headerEnd);
  const std::string ran = whole.substr(headerEnd);
  const std::string release = "release 2 1 1 0 0 C:\\SHARED\\COMMON.DLL\n";
  struct Case {
    const char* name;
    std::string record;
    bool programRan;  // what the record still says
  };
  const Case cases[] = {
      {"an empty record: the first write landed nothing", "", false},
      {"its first line cut short", header.substr(0, 9), false},
      {"the run's identity cut short", header.substr(0, header.size() - 4), false},
      {"a step's line cut short", header + ran + release.substr(0, 15), true},
      {"a step's line cut short but for its line end", header + ran + release.substr(0, release.size() - 1), true},
      {"two lines cut short, the first closed by a later run", header + "rele\r\n" + ran + "release 2", true},
  };
  for (const Case& c : cases) {
    machine.files.EraseFile(path);
    machine.files.AddFile(path, c.record);
    RunProgress taker(machine.files, path);
    std::string why;
    EXPECT_EQ(taker.Open(identity, digest, why), EarlierRun::kTakenUp) << c.name << ": " << why;
    EXPECT_EQ(taker.ProgramRan(kCleanUp), c.programRan) << c.name;
    EXPECT_EQ(taker.ReleaseOf(kCommon), nullptr) << c.name;
    ASSERT_TRUE(taker.RecordRelease(kCommon, RecordedRelease{SharedRelease{2, 1, kKeepSharedFile}, StandingAnswers{}}))
        << c.name;

    // The next run reads both what was there and what the taker added.
    RunProgress next(machine.files, path);
    EXPECT_EQ(next.Open(identity, digest, why), EarlierRun::kTakenUp) << c.name << ": " << why << "\n"
                                                                      << machine.files.Content(path);
    EXPECT_EQ(next.ProgramRan(kCleanUp), c.programRan) << c.name;
    const RecordedRelease* recorded = next.ReleaseOf(kCommon);
    ASSERT_NE(recorded, nullptr) << c.name << "\n" << machine.files.Content(path);
    EXPECT_EQ(recorded->release.left, 1) << c.name;
  }
}

// The progress record cannot take the line of a step never to be taken twice (a full disk, a
// path too long): the step is not taken, the run fails and changes nothing more, and the same
// command run once the record can be written ends as one whole run.
TEST(RecordNotWrittenTest, TheStepWaitsForItsRecordAndTheNextRunFinishesAsOneWholeRun) {
  // What shows, after the first run, that the step was not taken.
  using Check = bool (*)(const Installation&);
  const Check commonKept = [](const Installation& m) {
    return m.registry.Value(kLocalMachine, kSharedDllsKey, kCommon) == std::optional<RegistryValue>(DwordValue(2));
  };
  const Check ownKept = [](const Installation& m) {
    return m.registry.Value(kLocalMachine, kSharedDllsKey, kOwn) == std::optional<RegistryValue>(DwordValue(1)) &&
           m.files.HasFile(kOwn);
  };
  const Check programNotRun = [](const Installation& m) { return m.ProgramCalls().empty(); };
  const Check programRan = [](const Installation& m) { return m.ProgramCalls().size() == 1; };
  const Check serviceLeft = [](const Installation& m) {
    return std::count(m.services.journal.begin(), m.services.journal.end(), "delete DemoService") == 0;
  };
  const Check serviceDeleted = [](const Installation& m) {
    return std::count(m.services.journal.begin(), m.services.journal.end(), "delete DemoService") == 1;
  };
  const Check managerNotCalled = [](const Installation& m) { return m.ProgramCalls().size() == 1; };
  const Check logKept = [](const Installation& m) { return m.files.HasFile(kLogPath); };
  struct Case {
    const char* name;
    bool rollback;
    const char* line;  // how the record's line that cannot be written begins
    const char* step;  // the journal's line for the step not taken, up to its outcome
    Check notTaken;
    bool repeated = false;  // the step was taken before its line: the next run takes it again
  };
  const Case cases[] = {
      {"lowering a count another program shares", false, "release 2 1 ",
       "lower the shared count | C:\\SHARED\\COMMON.DLL", commonKept},
      {"lowering a count to none", false, "release 1 0 ", "lower the shared count | C:\\APP\\OWN.DLL", ownKept},
      {"starting a program", false, "starting ", "run program | C:\\APP\\CLEANUP.EXE", programNotRun},
      // The line after the program's end: the next run runs it again, as after a stop there.
      {"the end of a program", false, "ran ", "record the program's end | C:\\APP\\CLEANUP.EXE", programRan, true},
      {"deleting a service", false, "deleting-service ", "delete service | DemoService", serviceLeft},
      // The line after the deletion: the next run deletes it again (gone, on a real system).
      {"the service deleted", false, "service ", "record the service's deletion | DemoService", serviceDeleted, true},
      {"calling the per-user manager", false, "manager\n", "call the per-user manager | C:\\TOOLS\\TOVUSER.EXE",
       managerNotCalled},
      {"deleting the log", false, "log-goes\n", "delete the log | C:\\APP\\INSTALL.LOG", logKept},
      {"lowering a count in a rollback", true, "release 2 1 ", "lower the shared count | C:\\SHARED\\COMMON.DLL",
       commonKept},
      {"cutting the log back", true, "cut ", "cut the log back | C:\\APP\\INSTALL.LOG", logKept},
  };
  // What lands of the write that fails: nothing, the first bytes, or all but its line end.
  enum class Landed { kNothing, kSome, kAllButTheLineEnd };
  const char* const landedNames[] = {"nothing landed", "some bytes landed", "all but the line end landed"};
  for (const Case& c : cases) {
    Installation whole(c.rollback, true);
    const Installation::Result wholeRun = whole.Uninstall();
    ASSERT_FALSE(wholeRun.outcome.failed) << c.name;
    const std::vector<std::string> expected = whole.State();
    for (const Landed landed : {Landed::kNothing, Landed::kSome, Landed::kAllButTheLineEnd}) {
      const std::string where = std::string(c.name) + ", " + landedNames[static_cast<int>(landed)];
      Installation machine(c.rollback, true);
      const std::string log = machine.files.Content(kLogPath);
      machine.files.failAppend = [&](const std::string& path,
                                     const std::string& text) -> std::optional<std::size_t> {
        const std::size_t at = ("\n" + text).find(std::string("\n") + c.line);
        if (path != ProgressRecordPath(kLogPath) || at == std::string::npos) return std::nullopt;
        switch (landed) {
          case Landed::kNothing:
            return 0;
          case Landed::kSome:
            return at + 5;
          case Landed::kAllButTheLineEnd:
            return text.find('\n', at) ;
        }
        return 0;
      };
      const Installation::Result first = machine.Uninstall();
      ASSERT_FALSE(first.lines.empty()) << where;
      EXPECT_TRUE(first.outcome.failed) << where;
      // The run's last word is why it stopped: nothing was changed after it.
      EXPECT_EQ(first.lines.back().find(c.step + std::string(" | failed: not done: the progress record")),
                first.lines.back().find(" | ") + 3)
          << where << "\n  last line: " << first.lines.back();
      EXPECT_EQ(machine.files.Content(kLogPath), log) << where;
      EXPECT_TRUE(c.notTaken(machine)) << where;

      // A first write that landed nothing left no record: the next run is a fresh one.
      const bool recordLeft = machine.files.HasFile(ProgressRecordPath(kLogPath));

      machine.files.failAppend = nullptr;
      // The user is asked again about a count not lowered, and lets go of the file again.
      machine.questions.answers = {SharedFileAnswer::kRemove};
      const Installation::Result again = machine.Uninstall();
      EXPECT_FALSE(again.outcome.failed) << where;
      EXPECT_EQ(HasLine(again.lines, "take up an interrupted run | take up |"), recordLeft) << where;
      for (const std::string& difference : Differences(expected, machine.State())) {
        ADD_FAILURE() << where << "\n  " << difference;
      }
      const bool programRepeated = c.repeated && std::string(c.line) == "ran ";
      for (const auto& [program, calls] : machine.ProgramCalls()) {
        EXPECT_EQ(calls, programRepeated && program.find("CLEANUP") != std::string::npos ? 2 : 1)
            << where << ": " << program;
      }
      const bool serviceRepeated = c.repeated && std::string(c.line) == "service ";
      const std::vector<std::string>& deletions = machine.services.journal;
      EXPECT_EQ(std::count(deletions.begin(), deletions.end(), "delete DemoService"), serviceRepeated ? 2 : 1) << where;
    }
  }
}

TEST_F(TakingUpTest, AStopAfterTheLogWentLeavesTheRecordThatFinishesTheFolders) {
  Installation machine(false);
  machine.Uninstall(StepOf(steps, "| delete file | C:\\APP\\INSTALL.LOG"));
  ASSERT_FALSE(machine.files.HasFile(kLogPath));
  ASSERT_TRUE(machine.files.HasDirectory("C:\\APP"));
  CollectedJournal journal;
  EXPECT_TRUE(FinishAfterLogDeleted(machine.files, kLogPath, journal));

  EXPECT_FALSE(machine.files.HasDirectory("C:\\APP"));
  EXPECT_FALSE(machine.files.HasFile(ProgressRecordPath(kLogPath)));
  EXPECT_TRUE(machine.files.HasFile("C:\\OTHER\\KEEP.TXT"));
  EXPECT_TRUE(journal.Has("take up an interrupted run | remove directory | C:\\APP | done"));
  // Nothing more to finish.
  EXPECT_FALSE(FinishAfterLogDeleted(machine.files, kLogPath, journal));
}

// Judges records as an elevated run would, from a list of those users may change.
class FakeRecordJudge : public RecordJudge {
 public:
  LogTrust JudgeRecord(const std::string& path) override {
    judged.push_back(path);
    LogTrust trust;
    if (openToEveryone.count(path) != 0) {
      trust.fault = TrustFault::kGrant;
      trust.object = path;
      trust.principal = kEveryoneSid;
      trust.principalName = "Everyone";
      trust.rights = file_rights::kWriteData;
    }
    return trust;
  }

  std::set<std::string> openToEveryone;
  std::vector<std::string> judged;
};

// A record planted beside the log by someone who could write it: it says the program the log
// runs at removal ran already, and that the shared file counted twice was let go (its count
// from 2 to none, the file to be deleted). Obeyed, it skips the program and deletes a file
// another program uses.
void PlantRecord(Installation& machine) {
  const FileDigest digest = DigestOf(machine.files.Content(kLogPath));
  RunProgress planted(machine.files, ProgressRecordPath(kLogPath));
  std::string unused;
  planted.Open(IdentityOf(digest, machine.choices), digest, unused);
  planted.RecordProgramRan(kCleanUp);
  planted.RecordRelease(kCommon, RecordedRelease{SharedRelease{2, 0, kRemoveSharedFile}, StandingAnswers{}});
}

TEST(UntrustedRecordTest, OnlyARunThatIsNotElevatedOrTrustsTheRecordObeysIt) {
  struct Case {
    const char* name;
    bool judged;       // the run is elevated
    bool openToUsers;  // the judge finds the record open to users
    bool obeyed;
  };
  const Case cases[] = {
      {"a run that is not elevated checks nothing", false, false, true},
      {"an elevated run obeys a record only administrators can change", true, false, true},
      {"an elevated run ignores a record users may change", true, true, false},
  };
  Installation whole(false);
  whole.Uninstall();
  const std::vector<std::string> wholeRunLeft = whole.State();
  for (const Case& c : cases) {
    Installation machine(false);
    PlantRecord(machine);
    FakeRecordJudge judge;
    if (c.openToUsers) judge.openToEveryone.insert(ProgressRecordPath(kLogPath));
    if (c.judged) machine.recordJudge = &judge;
    const Installation::Result run = machine.Uninstall();

    EXPECT_EQ(judge.judged.size(), c.judged ? 1u : 0u) << c.name;
    EXPECT_EQ(machine.ProgramCalls().size(), c.obeyed ? 0u : 1u) << c.name;
    EXPECT_EQ(machine.files.HasFile(kCommon), !c.obeyed) << c.name;
    EXPECT_EQ(machine.registry.Value(kLocalMachine, kSharedDllsKey, kCommon),
              c.obeyed ? std::nullopt : std::optional<RegistryValue>(DwordValue(1)))
        << c.name;
    EXPECT_EQ(HasLine(run.lines, "take up an interrupted run | take up |"), c.obeyed) << c.name;
    EXPECT_EQ(HasLine(machine.host.journal, "page " + std::to_string(kUntrustedRecordUninstallText)), !c.obeyed)
        << c.name;
    if (!c.obeyed) {
      EXPECT_TRUE(HasLine(run.lines, "take up an interrupted run | ignore progress record | "
                                     "C:\\APP\\INSTALL.LOG.progress | done: it is not trusted: "
                                     "C:\\APP\\INSTALL.LOG.progress can be changed by Everyone (write data); "
                                     "this run starts afresh"))
          << c.name;
      // It ends as a whole run ends, the record replaced and then deleted with the log.
      for (const std::string& difference : Differences(wholeRunLeft, machine.State())) {
        ADD_FAILURE() << c.name << "\n  " << difference;
      }
    }
  }
}

TEST(UntrustedRecordTest, TheRecordNotTrustedGoesAtOnceAndTheRunMakesItsOwn) {
  Installation machine(false);
  PlantRecord(machine);
  FakeRecordJudge judge;
  judge.openToEveryone.insert(ProgressRecordPath(kLogPath));
  machine.recordJudge = &judge;
  // Stopped at the step after the program (two steps later than in a run without the record,
  // which neither ignores nor deletes it): the record then holds this run's steps only.
  const std::vector<std::string> steps = Installation(false).Uninstall().lines;
  const Installation::Result first = machine.Uninstall(StepOf(steps, "| run program |") + 3);
  ASSERT_TRUE(first.stopped);
  EXPECT_TRUE(HasLine(first.lines, "take up an interrupted run | delete file | C:\\APP\\INSTALL.LOG.progress | done"));
  const std::string record = machine.files.Content(ProgressRecordPath(kLogPath));
  EXPECT_EQ(record.find(std::string("release")), std::string::npos) << record;
  EXPECT_NE(record.find(std::string("ran ") + kCleanUp), std::string::npos) << record;

  // The record is the run's own now: the same command takes up from it, and the program does
  // not run a second time.
  judge.openToEveryone.clear();
  const Installation::Result again = machine.Uninstall();
  EXPECT_TRUE(HasLine(again.lines, "take up an interrupted run | take up |"));
  EXPECT_EQ(machine.ProgramCalls().size(), 1u);
  for (const auto& [program, calls] : machine.ProgramCalls()) EXPECT_EQ(calls, 1) << program;
  EXPECT_EQ(machine.registry.Value(kLocalMachine, kSharedDllsKey, kCommon), DwordValue(1));
}

TEST(UntrustedRecordTest, AfterTheLogWentARecordNotTrustedIsNotObeyed) {
  Installation machine(false);
  const std::vector<std::string> steps = Installation(false).Uninstall().lines;
  machine.Uninstall(StepOf(steps, "| delete file | C:\\APP\\INSTALL.LOG"));
  ASSERT_FALSE(machine.files.HasFile(kLogPath));
  FakeRecordJudge judge;
  judge.openToEveryone.insert(ProgressRecordPath(kLogPath));
  CollectedJournal journal;
  EXPECT_FALSE(FinishAfterLogDeleted(machine.files, kLogPath, journal, &judge));
  EXPECT_TRUE(machine.files.HasDirectory("C:\\APP"));
  EXPECT_TRUE(machine.files.HasFile(ProgressRecordPath(kLogPath)));
  EXPECT_TRUE(journal.Has("take up an interrupted run | ignore progress record | C:\\APP\\INSTALL.LOG.progress | "
                          "done: it is not trusted: C:\\APP\\INSTALL.LOG.progress can be changed by Everyone "
                          "(write data); what it says of the log's deletion is not obeyed"));

  // Trusted, the same record finishes the folders.
  judge.openToEveryone.clear();
  EXPECT_TRUE(FinishAfterLogDeleted(machine.files, kLogPath, journal, &judge));
  EXPECT_FALSE(machine.files.HasDirectory("C:\\APP"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, InterruptedRunTest,
                         ::testing::Values(Shape{"Uninstall", false}, Shape{"Rollback", true}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dellwyn::testing
