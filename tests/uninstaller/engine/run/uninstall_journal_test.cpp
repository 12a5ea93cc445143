// The action journal of an uninstall: the journaling machines record each change with its
// outcome and phase, the driver's own decisions (shared files kept, protected folders
// refused) appear in their place, and wrapping the machines changes nothing the run does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/run/core/action_journal.h"
#include "engine/run/core/journaling_machines.h"
#include "uninstall_fixture.h"
#include "collected_journal.h"

namespace dellwyn::testing {
namespace {

using testing::CollectedJournal;

RegistryValue Count(std::uint32_t count) { return {kValueDword, std::string{static_cast<char>(count), 0, 0, 0}}; }

// One installation with a file removed, a file in use, a file already gone, a shared file
// that others still use, a changed value to put back, a created value, and a directory tree
// record that names a protected folder.
class UninstallJournalTest : public UninstallTest {
 protected:
  void SetUp() override {
    UninstallTest::SetUp();
    log.deleteInUse = true;
    log.files = {NewFile("C:\\APP\\DEMO.EXE", 1), NewFile("C:\\APP\\HELD.DLL", 1), NewFile("C:\\APP\\GONE.TXT", 1),
                 SharedFile("C:\\APP\\SHARED.DLL", 1, 1)};
    log.regOldValues = {ChangedValue("Software\\Other", "Setting", "before", "", 1)};
    log.regValues = {CreatedValue("Software\\Demo", "Version", 1)};
    log.dirs = {MadeDirectory("C:\\WINDOWS\\", 1, 1)};
    LayOut(*this);
  }

  // The machine as the installation left it, with a canary in the protected folder.
  static void LayOut(FakeMachines& m) {
    m.files.protectedDirectories = {"C:\\WINDOWS"};
    m.files.AddFile("C:\\APP\\DEMO.EXE");
    m.files.AddFile("C:\\APP\\HELD.DLL", "x", true);
    m.files.AddFile("C:\\APP\\SHARED.DLL");
    m.files.AddFile("C:\\WINDOWS\\CANARY.INI");
    m.files.AddDirectory("C:\\APP");
    m.files.AddDirectory("C:\\WINDOWS");
    m.registry.AddValue(kLocalMachine, kSharedDllsKey, "C:\\APP\\SHARED.DLL", Count(3));
    m.registry.AddValue(kCurrentUser, "Software\\Other", "Setting", {kValueString, std::string("after\0", 6)});
    m.registry.AddValue(kCurrentUser, "Software\\Demo", "Version", {kValueString, std::string("1.0\0", 4)});
  }

  // The automatic uninstall with every change recorded in `journal`.
  void UninstallWithJournal() {
    choices.method = UninstallMethod::kAutomatic;
    UninstallMachines inner = Machines();
    JournalingMachines journaling(inner, nullptr, journal, [] { return std::string("the fake's reason"); });
    outcome = RunUninstall(log, kLogPath, journaling.Machines(), Settings());
  }
};

TEST_F(UninstallJournalTest, RecordsEachChangeWithItsPhaseAndOutcome) {
  UninstallWithJournal();

  const std::vector<std::string> expected = {
      "release shared files | write value | HKEY_LOCAL_MACHINE\\" + std::string(kSharedDllsKey) +
          "\\C:\\APP\\SHARED.DLL | done",
      "release shared files | keep shared file | C:\\APP\\SHARED.DLL | kept because shared",
      "remove files | delete file | C:\\APP\\DEMO.EXE | done",
      "remove files | delete file | C:\\APP\\HELD.DLL | failed: the fake's reason",
      "remove files | delete at restart | C:\\APP\\HELD.DLL | scheduled for restart",
      "remove files | delete file | C:\\APP\\GONE.TXT | not there",
      "remove directories | remove directory tree | C:\\WINDOWS | refused as protected",
      "restore changed values | write value | HKEY_CURRENT_USER\\Software\\Other\\Setting | done",
      "remove created values | delete value | HKEY_CURRENT_USER\\Software\\Demo\\Version | done",
  };
  for (const std::string& line : expected) EXPECT_TRUE(Contains(journal.lines, line)) << line;
  // In the order taken.
  std::size_t at = 0;
  for (const std::string& line : expected) {
    const auto found = std::find(journal.lines.begin() + static_cast<std::ptrdiff_t>(at), journal.lines.end(), line);
    ASSERT_NE(found, journal.lines.end()) << "out of order: " << line;
    at = static_cast<std::size_t>(found - journal.lines.begin());
  }
  // Nothing of the canary's.
  for (const std::string& line : journal.lines) EXPECT_EQ(line.find("CANARY"), std::string::npos) << line;
  // Every phase is named, in the driver's order, from the programs to the log, which goes last.
  ASSERT_FALSE(journal.phases.empty());
  EXPECT_EQ(journal.phases.front(), "run programs");
  EXPECT_EQ(journal.phases.back(), "cut the log back");
  const auto phase = [&](const char* name) { return std::find(journal.phases.begin(), journal.phases.end(), name); };
  EXPECT_LT(phase("remove the launcher key"), phase("remove the log"));
  EXPECT_LT(phase("remove icons"), phase("remove the log"));
}

TEST_F(UninstallJournalTest, WrappingTheMachinesChangesNothingTheRunDoes) {
  // The same run without a journal, over a second set of the same machines.
  FakeMachines plain;
  LayOut(plain);
  plain.files.AddFile(kLogPath, files.Content(kLogPath));
  plain.registry.AddKey(kLocalMachine, kLauncherKey);
  plain.dde.replies = dde.replies;
  plain.choices.method = UninstallMethod::kAutomatic;
  UninstallMachines plainMachines = plain.Machines();
  const WorkOutcome plainOutcome = RunUninstall(log, kLogPath, plainMachines, plain.Settings());

  UninstallWithJournal();

  ASSERT_FALSE(journal.lines.empty());
  EXPECT_EQ(files.changes, plain.files.changes);
  EXPECT_EQ(host.journal, plain.host.journal);
  EXPECT_EQ(registry.HasKey(kCurrentUser, "Software\\Demo"), plain.registry.HasKey(kCurrentUser, "Software\\Demo"));
  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Other", "Setting"),
            plain.registry.Value(kCurrentUser, "Software\\Other", "Setting"));
  EXPECT_EQ(registry.Value(kLocalMachine, kSharedDllsKey, "C:\\APP\\SHARED.DLL"),
            plain.registry.Value(kLocalMachine, kSharedDllsKey, "C:\\APP\\SHARED.DLL"));
  EXPECT_EQ(outcome.workAwaitsRestart, plainOutcome.workAwaitsRestart);
  EXPECT_EQ(outcome.restartRequested, plainOutcome.restartRequested);
}

// A journal with room for `room` lines (an action log on a disk that fills): the next line is
// lost, and from then on the journal is broken. It calls `atBreak` when it breaks.
class JournalThatFills : public ActionJournal {
 public:
  JournalThatFills(std::size_t room, std::function<void()> atBreak) : room_(room), atBreak_(std::move(atBreak)) {}
  void BeginPhase(const std::string& name) override { phase_ = name; }
  void Action(const std::string& action, const std::string& object, ActionOutcome outcome,
              const std::string& reason) override {
    if (broken_) return;
    if (lines.size() == room_) {
      broken_ = true;
      atBreak_();
      return;
    }
    lines.push_back(ActionLine(phase_, action, object, outcome, reason));
  }
  bool Broken() const override { return broken_; }

  std::vector<std::string> lines;

 private:
  const std::size_t room_;
  std::function<void()> atBreak_;
  std::string phase_;
  bool broken_ = false;
};

// The place of the first line that holds `text`.
std::size_t LineNaming(const std::vector<std::string>& lines, const std::string& text) {
  const auto found = std::find_if(lines.begin(), lines.end(),
                                  [&](const std::string& line) { return line.find(text) != std::string::npos; });
  EXPECT_NE(found, lines.end()) << "no line holds " << text;
  return static_cast<std::size_t>(found - lines.begin());
}

TEST_F(UninstallJournalTest, AJournalThatLosesALineStopsTheRunBeforeItsNextChange) {
  UninstallWithJournal();
  const std::vector<std::string> whole = journal.lines;
  ASSERT_GT(whole.size(), 5u);
  // The journal breaks at every line a whole run writes in turn.
  for (std::size_t room = 0; room < whole.size(); ++room) {
    SCOPED_TRACE("room for " + std::to_string(room) + " lines");
    FakeMachines m;
    LayOut(m);
    m.files.AddFile(kLogPath, files.Content(kLogPath));
    m.registry.AddKey(kLocalMachine, kLauncherKey);
    m.dde.replies = dde.replies;
    m.choices.method = UninstallMethod::kAutomatic;
    // The host's journal holds its progress lines too: only programs run and the log cut count.
    // The shell is still told of the folders whose files went (what is so): no change either.
    const auto changes = [&m] {
      const auto startsWith = [](const std::string& text, const char* start) { return text.rfind(start, 0) == 0; };
      const auto hostChanges = std::count_if(m.host.journal.begin(), m.host.journal.end(), [&](const std::string& entry) {
        return startsWith(entry, "run ") || startsWith(entry, "start ") || startsWith(entry, "cut ");
      });
      const auto fileChanges = std::count_if(m.files.changes.begin(), m.files.changes.end(),
                                             [&](const std::string& change) { return !startsWith(change, "announce "); });
      return static_cast<std::size_t>(fileChanges) + m.registry.changes.size() + m.ini.writes.size() +
             static_cast<std::size_t>(hostChanges);
    };
    std::optional<std::size_t> changesAtBreak;
    JournalThatFills fills(room, [&] { changesAtBreak = changes(); });
    UninstallMachines inner = m.Machines();
    JournalingMachines journaling(inner, nullptr, fills, [] { return std::string("the fake's reason"); });
    const WorkOutcome stopped =
        journaling.WithFailures(RunUninstall(log, kLogPath, journaling.Machines(), m.Settings()));

    ASSERT_TRUE(changesAtBreak.has_value()) << "the journal never broke";
    EXPECT_EQ(*changesAtBreak, changes()) << "a change was made after the journal lost a line";
    EXPECT_TRUE(stopped.failed);
    // What it kept is what a whole run writes first; the log and the launcher key stay, to
    // run again from, unless their own line was the one lost.
    EXPECT_EQ(std::vector<std::string>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(room)), fills.lines);
    if (room < LineNaming(whole, "remove the log | delete file | " + std::string(kLogPath))) {
      EXPECT_TRUE(m.files.HasFile(kLogPath));
    }
    if (room < LineNaming(whole, kLauncherKey)) {
      EXPECT_TRUE(m.registry.HasKey(kLocalMachine, kLauncherKey));
    }
  }
}

}  // namespace
}  // namespace dellwyn::testing
