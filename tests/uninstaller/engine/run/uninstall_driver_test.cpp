// The uninstall's decisions: which records each method removes, in which order, with which
// progress lines, and what it leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/message_text.h"
#include "log/core/record_kinds.h"
#include "uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

// Builds a string value with its terminating NUL as part of the data, so "before" becomes seven
// bytes. The fake registry compares the whole data, so values written by the run only match when
// the terminator is there.
RegistryValue Text(const std::string& text) { return {kValueString, text + '\0'}; }
// Builds a four-byte DWORD with only the low byte set: a count of 3 becomes the bytes 3, 0, 0, 0.
// The tests only pass counts that fit in one byte.
RegistryValue Count(std::uint32_t count) {
  return {kValueDword, std::string{static_cast<char>(count), 0, 0, 0}};
}

// The message number a progress line begins with; 0 for none of the progress messages.
int MessageOf(const std::string& line) {
  // Tries every message number in order and returns the first whose text is a prefix of the line.
  // For example, a message "Removing File:\r\n" matches the line "Removing
  // File:\r\nC:\\APP\\DEMO.EXE".
  for (int number = kFirstMessageNumber; number <= kLastMessageNumber; ++number) {
    // A number with no built-in text comes back null and is treated as empty. The size test then
    // skips it.
    const char* text = BuiltInMessage(number);
    const std::string message = text ? text : "";
    // Only messages longer than a bare CRLF and ending in CRLF count as progress headings. A
    // message of just "\r\n" would otherwise prefix any line that starts with a line break.
    if (message.size() > 2 && message.compare(message.size() - 2, 2, "\r\n") == 0 &&
        line.compare(0, message.size(), message) == 0) {
      return number;
    }
  }
  // A line that begins with no heading gives 0. The phase-order test then records 0 as an entry of
  // its own.
  return 0;
}

// A log with a record of every kind, each from the one installation, and the machine as that
// installation left it, with things beside them that it did not make.
class EveryKindTest : public UninstallTest {
 protected:
  // Builds two records of every kind the uninstall phases handle. The second record of each kind
  // lets the custom test choose one and check that the other stays.
  void SetUp() override {
    UninstallTest::SetUp();
    // With an identifier here and the manager registered below, an automatic run starts the
    // per-user manager. A custom run does not.
    log.perUserId = "user-7";
    // The first program carries a description, which becomes its progress line ("Clean up"). The
    // second has no arguments, so the method's name is passed as its argument.
    log.executes = {Program("C:\\APP\\CLEANUP.EXE /quiet", 1, "Clean up"), Program("C:\\APP\\NOTES.EXE", 1)};
    log.services = {Service("DemoService", 1), Service("DemoHelper", 1)};
    log.iniFiles = {IniFile("C:\\APP\\DEMO.INI", 1), IniFile("C:\\APP\\EXTRA.INI", 1)};
    log.iniEntries = {IniEntry("C:\\WINDOWS\\WIN.INI", "Demo", "", "", 1),
                      IniEntry("C:\\WINDOWS\\WIN.INI", "Font", "Arial", "", 1)};
    // A file that replaced an older one, with its backup. The automatic method leaves both in
    // place; the custom method deletes the file only when it is chosen.
    log.files = {NewFile("C:\\APP\\DEMO.EXE", 1), ReplacedFile("C:\\APP\\COMMON.DLL", "C:\\APP\\BACKUP\\COMMON.DLL", 1)};
    log.systemFiles = {NewFile("C:\\WINDOWS\\SYSTEM32\\DEMO.DLL", 1), NewFile("C:\\WINDOWS\\SYSTEM32\\TOOL.DLL", 1)};
    // The first directory takes the extra argument that whole-tree folders take elsewhere in these
    // tests, and its unnamed SAVED.DAT is expected in the Recycle Bin. The second is expected to
    // go as an empty directory.
    log.dirs = {MadeDirectory("C:\\APP\\DATA\\", 1, 1), MadeDirectory("C:\\APP\\EMPTY\\", 1)};
    log.regOldValues = {ChangedValue("Software\\Other", "Setting", "before", "", 1),
                        ChangedValue("Software\\Other", "Mode", "plain", "", 1)};
    log.regValues = {CreatedValue("Software\\Demo", "Version", 1), CreatedValue("Software\\Demo\\Sub", "", 1)};
    log.regTrees = {CreatedTree("Software\\Demo Tree", 1), CreatedTree("Software\\Demo Cache", 1)};
    log.icons = {Icon("Demo", "App", 1), Icon("Demo", "Help", 1)};

    // CANARY.TXT is named by no record and must survive every method. SAVED.DAT sits inside the
    // tree directory without a record of its own.
    for (const char* path : {"C:\\APP\\CLEANUP.EXE", "C:\\APP\\NOTES.EXE", "C:\\APP\\DEMO.INI", "C:\\APP\\EXTRA.INI",
                             "C:\\APP\\DEMO.EXE", "C:\\APP\\COMMON.DLL", "C:\\APP\\BACKUP\\COMMON.DLL",
                             "C:\\WINDOWS\\SYSTEM32\\DEMO.DLL", "C:\\WINDOWS\\SYSTEM32\\TOOL.DLL",
                             "C:\\APP\\DATA\\SAVED.DAT", "C:\\APP\\CANARY.TXT"}) {
      files.AddFile(path);
    }
    // Only DEMO.DLL is chosen, so the automatic run deletes it and keeps TOOL.DLL. This shows that
    // system-file choices hold outside the custom method too.
    log.systemFiles[0].selected = true;  // the user's choice of system files holds in every method
    for (const char* dir : {"C:\\APP", "C:\\APP\\DATA", "C:\\APP\\EMPTY", "C:\\APP\\BACKUP"}) files.AddDirectory(dir);
    // WIN.INI must exist for the fake to accept the entry edits that are checked in ini.writes.
    ini.existing = {"C:\\WINDOWS\\WIN.INI"};
    // One service runs a file of the installation, the other one from a directory it made.
    services.installed = {{"DemoService", "\"C:\\APP\\DEMO.EXE\" /service"},
                          {"DemoHelper", "C:\\APP\\DATA\\HELPER.EXE"}};
    // The installation changed Setting and Mode. Canary beside them is never touched, and each
    // method's test checks that it stays.
    registry.AddValue(kCurrentUser, "Software\\Other", "Setting", Text("changed"));
    registry.AddValue(kCurrentUser, "Software\\Other", "Mode", Text("fancy"));
    registry.AddValue(kCurrentUser, "Software\\Other", "Canary", Text("stays"));
    registry.AddValue(kCurrentUser, "Software\\Demo", "Version", Text("2.0"));
    registry.AddValue(kCurrentUser, "Software\\Demo\\Sub", "", Text("x"));
    // This tree holds a value only three levels down, so removing it must take the nested subkeys
    // as well.
    registry.AddValue(kCurrentUser, "Software\\Demo Tree\\Deep\\Deeper", "v", Text("x"));
    registry.AddValue(kCurrentUser, "Software\\Demo Cache", "v", Text("x"));
    // The per-user manager's path, registered under the local machine. Without it no program is
    // started (see the no-manager test).
    registry.AddValue(kLocalMachine, kPerUserManagerKey, kPerUserManagerValue, Text("C:\\TOOLS\\TOVUSER.EXE"));
  }
};

TEST_F(EveryKindTest, AutomaticRemovesWhatTheInstallationMadeAndNothingElse) {
  Uninstall(UninstallMethod::kAutomatic);

  // CLEANUP.EXE is run with its own arguments but stays on disk afterwards, since no file record
  // names it.
  EXPECT_TRUE(ProgramRan("C:\\APP\\CLEANUP.EXE", "/quiet"));
  // A program text with nothing after the file gets the method's name as its argument.
  EXPECT_TRUE(ProgramRan("C:\\APP\\NOTES.EXE", "Automatic"));
  EXPECT_TRUE(Contains(services.journal, "delete DemoService"));
  EXPECT_TRUE(Contains(services.journal, "delete DemoHelper"));
  for (const char* path : {"C:\\APP\\DEMO.INI", "C:\\APP\\EXTRA.INI", "C:\\APP\\DEMO.EXE",
                           "C:\\WINDOWS\\SYSTEM32\\DEMO.DLL", kLogPath}) {
    EXPECT_TRUE(Deleted(path)) << path;
  }
  // The tree's file that no record names goes to the Recycle Bin, not away for good.
  EXPECT_FALSE(Deleted("C:\\APP\\DATA\\SAVED.DAT"));
  // Exactly one file is recycled: the tree's unnamed SAVED.DAT. Recorded files are deleted
  // outright.
  EXPECT_EQ(files.recycleBin, (std::vector<std::string>{"C:\\APP\\DATA\\SAVED.DAT"}));
  // A file that replaced an older one stays: removing it would leave its users with none. A
  // system file that was not chosen stays too.
  for (const char* path : {"C:\\APP\\COMMON.DLL", "C:\\APP\\BACKUP\\COMMON.DLL", "C:\\WINDOWS\\SYSTEM32\\TOOL.DLL",
                           "C:\\APP\\CANARY.TXT", "C:\\APP\\CLEANUP.EXE"}) {
    EXPECT_TRUE(files.HasFile(path)) << path;
  }
  EXPECT_FALSE(files.HasDirectory("C:\\APP\\DATA"));
  EXPECT_FALSE(files.HasDirectory("C:\\APP\\EMPTY"));
  // C:\APP was not made by any record here, and CANARY.TXT keeps it non-empty, so it stays.
  EXPECT_TRUE(files.HasDirectory("C:\\APP"));
  // The entry recorded with an empty old value is deleted; the one with an old value has that
  // value written back.
  EXPECT_EQ(ini.writes, (std::vector<std::string>{"C:\\WINDOWS\\WIN.INI [Main] Demo deleted",
                                                  "C:\\WINDOWS\\WIN.INI [Main] Font=Arial"}));
  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Other", "Setting"), Text("before"));
  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Other", "Mode"), Text("plain"));
  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Other", "Canary"), Text("stays"));
  for (const char* key : {"Software\\Demo", "Software\\Demo Tree", "Software\\Demo Cache"}) {
    EXPECT_FALSE(registry.HasKey(kCurrentUser, key)) << key;
  }
  EXPECT_TRUE(Contains(dde.commands, "[DeleteItem(\"App\")]"));
  EXPECT_TRUE(Contains(dde.commands, "[DeleteItem(\"Help\")]"));
  EXPECT_FALSE(Contains(dde.commands, "[DeleteItem(\"Canary\")]"));
  EXPECT_FALSE(Contains(dde.commands, "[DeleteGroup(\"Demo\")]"));
  EXPECT_EQ(dde.calls.back(), "Uninitialize");
  // The manager gets /U followed by the quoted identifier, as PerUserManagerCommand builds it.
  EXPECT_TRUE(Contains(host.journal, "start C:\\TOOLS\\TOVUSER.EXE /U \"user-7\""));
  EXPECT_TRUE(LauncherKeyDeleted());
  // The bar ends full. Its total is 20 for this log, so a change to what the kinds' rows count
  // shows up here.
  EXPECT_EQ(host.progress.done, host.progress.total);
  EXPECT_EQ(host.progress.total, 20);
  // The page switch is the first host action, and pageUp is set by the end. A host that already
  // has pageUp set skips the switch (see the second-run test).
  EXPECT_EQ(host.journal.front(), "page 45");
  EXPECT_EQ(host.journal.back(), "flush");
  EXPECT_TRUE(host.pageUp);
}

// How a test takes the records of one kind from a model into another, with records of its own
// for the kinds the model above has none of.
struct KindTaker {
  // Indexes the per-kind table; KnowEveryKindOnce checks that each value appears exactly once.
  RecordKind kind;
  // A plain function pointer, so the captureless lambdas of the table convert to it.
  void (*take)(const InstallLog& from, InstallLog& to);
};

// One entry per record kind. For check files, edits, the reg log and the subsystem, the model has
// no records, so their takers ignore `from` and set fixed records of their own.
const KindTaker kKindTakers[] = {
    {RecordKind::kFiles, [](const InstallLog& from, InstallLog& to) { to.files = from.files; }},
    {RecordKind::kSystemFiles, [](const InstallLog& from, InstallLog& to) { to.systemFiles = from.systemFiles; }},
    {RecordKind::kCheckFiles,
     [](const InstallLog&, InstallLog& to) { to.checkFiles = {NewFile("C:\\APP\\README.TXT", 1)}; }},
    {RecordKind::kDirs, [](const InstallLog& from, InstallLog& to) { to.dirs = from.dirs; }},
    {RecordKind::kEdits,
     [](const InstallLog&, InstallLog& to) {
       to.edits = {EditItem{"C:\\APP\\CONFIG.SYS", "C:\\APP\\BACKUP\\CONFIG.SYS", 1}};
     }},
    {RecordKind::kServices, [](const InstallLog& from, InstallLog& to) { to.services = from.services; }},
    {RecordKind::kIniFiles, [](const InstallLog& from, InstallLog& to) { to.iniFiles = from.iniFiles; }},
    {RecordKind::kIniEntries, [](const InstallLog& from, InstallLog& to) { to.iniEntries = from.iniEntries; }},
    {RecordKind::kIcons, [](const InstallLog& from, InstallLog& to) { to.icons = from.icons; }},
    {RecordKind::kExecutes, [](const InstallLog& from, InstallLog& to) { to.executes = from.executes; }},
    {RecordKind::kRegTrees, [](const InstallLog& from, InstallLog& to) { to.regTrees = from.regTrees; }},
    {RecordKind::kRegValues, [](const InstallLog& from, InstallLog& to) { to.regValues = from.regValues; }},
    {RecordKind::kRegOldValues, [](const InstallLog& from, InstallLog& to) { to.regOldValues = from.regOldValues; }},
    {RecordKind::kRegLog,
     [](const InstallLog&, InstallLog& to) { to.regLog = {RegLogEntry{false, kRegString, 0, "1", {"1"}}}; }},
    {RecordKind::kSubSystem, [](const InstallLog&, InstallLog& to) { to.subsystemName = "Borland Database Engine"; }},
};

// Counts the takers per kind by the enum's value. .at() throws for a value past kRecordKinds, and
// a duplicate or missing kind leaves a count other than 1.
TEST(KindTakers, KnowEveryKindOnce) {
  std::vector<int> takers(std::size(kRecordKinds), 0);
  // Assumes the kind enum's values run from zero up through the size of kRecordKinds.
  for (const KindTaker& taker : kKindTakers) ++takers.at(static_cast<std::size_t>(taker.kind));
  EXPECT_EQ(takers, std::vector<int>(std::size(kRecordKinds), 1));
}

// A log with the records of one kind only: the bar's total takes them in when the kind's row
// says so, and the phase that counts them moves the bar to its end, no further.
class OneKindTest : public EveryKindTest, public ::testing::WithParamInterface<KindTaker> {};

TEST_P(OneKindTest, TheBarCountsTheKindAsItsRowSays) {
  // Keeps the full model before the log is rewritten, so the parameter's kind can be taken back
  // from it.
  const InstallLog everyKind = log;
  const InstallLog none;
  for (const KindTaker& taker : kKindTakers) taker.take(none, log);
  // The kind under test takes its records from the saved copy.
  GetParam().take(everyKind, log);
  const RecordKindRow& row = RowOf(GetParam().kind);
  // The row's own count of the kind's records; the assertion makes sure the parameter actually has
  // records to count.
  const long records = static_cast<long>(row.count(log));
  ASSERT_GT(records, 0);

  Uninstall(UninstallMethod::kAutomatic);

  // When the row counts the kind for uninstall, total and done both equal the record count.
  // Otherwise the total falls back to 1 and done stays 0, as with the empty log.
  EXPECT_EQ(host.progress.total, row.counted.uninstall ? records : 1);
  EXPECT_EQ(host.progress.done, row.counted.uninstall ? records : 0);
}

// Each instance is named by its row's list name. The subsystem row has none, so its instance is
// called "subsystem".
INSTANTIATE_TEST_SUITE_P(EachKind, OneKindTest, ::testing::ValuesIn(kKindTakers),
                         [](const ::testing::TestParamInfo<KindTaker>& info) {
                           const char* name = RowOf(info.param.kind).listName;
                           return std::string(name ? name : "subsystem");
                         });

// Checks the order of headings and which lines are fitted, rather than what the run removes.
TEST_F(EveryKindTest, ProgressLinesFollowThePhaseOrder) {
  Uninstall(UninstallMethod::kAutomatic);

  std::vector<int> order;
  for (const std::string& line : host.Lines()) {
    const int number = MessageOf(line);
    // Consecutive lines with the same heading collapse into one entry, so each phase appears once
    // in the order first seen. A heading that came back later would appear twice.
    if (order.empty() || order.back() != number) order.push_back(number);
  }
  // These are message numbers in the order the phases show them. Moving a phase changes this
  // sequence.
  EXPECT_EQ(order, (std::vector<int>{57, 58, 33, 34, 29, 30, 31, 32, 36, 35, 56, 37}));
  // A program with a description shows the description; one without it shows its path.
  EXPECT_TRUE(Contains(host.Lines(), "Executing External Program:\r\nClean up"));
  EXPECT_TRUE(Contains(host.Lines(), "Executing External Program:\r\nC:\\APP\\NOTES.EXE"));
  EXPECT_TRUE(Contains(host.Lines(), "Editing INI File:\r\nC:\\WINDOWS\\WIN.INI"));
  EXPECT_TRUE(Contains(host.Lines(), "Removing Directory:\r\nC:\\APP\\DATA"));
  // The empty directory is announced under its own heading, separate from the tree directory's.
  EXPECT_TRUE(Contains(host.Lines(), "Removing Empty Directories:\r\nC:\\APP\\EMPTY"));
  // File and directory lines are fitted to the page; the others are not.
  EXPECT_TRUE(Contains(host.journal, "fit Removing File:\r\nC:\\APP\\DEMO.EXE"));
  // Only file and directory lines go through the host's fit step, which the fake journals with a
  // "fit " prefix.
  EXPECT_TRUE(Contains(host.journal, "fit Removing Directory:\r\nC:\\APP\\DATA"));
  EXPECT_FALSE(Contains(host.journal, "fit Deleting Service:\r\nDemoService"));
  // Each service is given time to stop after it is deleted.
  const auto pumps = std::count(host.journal.begin(), host.journal.end(), "pump 3500");
  EXPECT_EQ(pumps, 2);
}

// Chooses about one record of each kind, leaving its sibling unchosen, so each kind shows both
// outcomes.
TEST_F(EveryKindTest, CustomRemovesOnlyTheChosenRecordsAndKeepsTheLog) {
  // Chooses NOTES.EXE, so CLEANUP.EXE must not run, and NOTES.EXE gets "Custom" as its argument.
  log.executes[1].selected = true;
  log.services[0].selected = true;
  log.iniFiles[0].selected = true;
  log.iniEntries[0].selected = true;
  // Chooses COMMON.DLL, the replaced file, and not DEMO.EXE.
  log.files[1].selected = true;
  // Chooses the empty directory; the tree directory and its SAVED.DAT stay.
  log.dirs[1].selected = true;
  log.regOldValues[0].selected = true;
  log.regValues[0].selected = true;
  log.regTrees[0].selected = true;
  log.icons[0].selected = true;
  Uninstall(UninstallMethod::kCustom);

  EXPECT_FALSE(ProgramRan("C:\\APP\\CLEANUP.EXE", "/quiet"));
  EXPECT_TRUE(ProgramRan("C:\\APP\\NOTES.EXE", "Custom"));
  EXPECT_TRUE(Contains(services.journal, "delete DemoService"));
  EXPECT_FALSE(Contains(services.journal, "delete DemoHelper"));
  EXPECT_TRUE(Deleted("C:\\APP\\DEMO.INI"));
  EXPECT_TRUE(files.HasFile("C:\\APP\\EXTRA.INI"));
  // Only the chosen entry's write happens.
  EXPECT_EQ(ini.writes, (std::vector<std::string>{"C:\\WINDOWS\\WIN.INI [Main] Demo deleted"}));
  // A chosen file goes even when it replaced an older one; its backup is not put back.
  EXPECT_TRUE(Deleted("C:\\APP\\COMMON.DLL"));
  // No copy back from the backup is journaled.
  EXPECT_FALSE(Contains(files.changes, "copy C:\\APP\\BACKUP\\COMMON.DLL -> C:\\APP\\COMMON.DLL"));
  EXPECT_TRUE(files.HasFile("C:\\APP\\DEMO.EXE"));
  EXPECT_TRUE(Deleted("C:\\WINDOWS\\SYSTEM32\\DEMO.DLL"));
  EXPECT_TRUE(files.HasDirectory("C:\\APP\\DATA"));
  EXPECT_TRUE(files.HasFile("C:\\APP\\DATA\\SAVED.DAT"));
  EXPECT_FALSE(files.HasDirectory("C:\\APP\\EMPTY"));
  // In a custom run the chosen empty directory shows the plain directory heading.
  EXPECT_TRUE(Contains(host.Lines(), "Removing Directory:\r\nC:\\APP\\EMPTY"));
  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Other", "Setting"), Text("before"));
  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Other", "Mode"), Text("fancy"));
  // The chosen value is gone, yet its sibling record's key Software\Demo\Sub stays, since that
  // record was not chosen.
  EXPECT_FALSE(registry.Value(kCurrentUser, "Software\\Demo", "Version"));
  EXPECT_TRUE(registry.HasKey(kCurrentUser, "Software\\Demo\\Sub"));
  EXPECT_FALSE(registry.HasKey(kCurrentUser, "Software\\Demo Tree"));
  EXPECT_TRUE(registry.HasKey(kCurrentUser, "Software\\Demo Cache"));
  EXPECT_TRUE(Contains(dde.commands, "[DeleteItem(\"App\")]"));
  EXPECT_FALSE(Contains(dde.commands, "[DeleteItem(\"Help\")]"));
  // What was not chosen can still be removed later: the log, the per-user registration and
  // the launcher's key stay.
  EXPECT_TRUE(files.HasFile(kLogPath));
  // Nothing is started; the per-user manager is only called by a run that goes on to remove the
  // log.
  EXPECT_FALSE(Contains(host.journal, "start C:\\TOOLS\\TOVUSER.EXE /U \"user-7\""));
  EXPECT_FALSE(LauncherKeyDeleted());
  EXPECT_EQ(host.progress.done, host.progress.total);
}

// Sets a latest-install offset so that a rollback would journal a cut of the log at 10. The test
// checks that no cut appears and the backup stays in place.
TEST_F(UninstallTest, CustomWithRollbackChosenIsAPlainCustomUninstallOfEveryInstallation) {
  log.installCount = 2;
  log.latestInstallOffset = 10;
  log.files = {ReplacedFile("C:\\APP\\FIRST.DLL", "C:\\APP\\BACKUP\\FIRST.DLL", 1)};
  log.files[0].selected = true;
  files.AddFile("C:\\APP\\FIRST.DLL");
  files.AddFile("C:\\APP\\BACKUP\\FIRST.DLL");
  Uninstall(UninstallMethod::kCustom, true);

  EXPECT_TRUE(Deleted("C:\\APP\\FIRST.DLL"));
  EXPECT_TRUE(files.HasFile("C:\\APP\\BACKUP\\FIRST.DLL"));
  EXPECT_TRUE(files.HasFile(kLogPath));
  // The cut entry's form is "cut <log path> <offset>".
  EXPECT_FALSE(Contains(host.journal, "cut C:\\APP\\INSTALL.LOG 10"));
}

// No records and no icons. Even so, the log and the launcher's key go.
TEST_F(UninstallTest, AnEmptyLogStillRemovesTheLogAndTheLauncherKey) {
  Uninstall(UninstallMethod::kAutomatic);

  // An empty log still gets a total of 1, so the bar has a nonzero size, and done stays at 0.
  EXPECT_EQ(host.progress.total, 1);
  EXPECT_EQ(host.progress.done, 0);
  EXPECT_TRUE(Deleted(kLogPath));
  EXPECT_TRUE(LauncherKeyDeleted());
  // The program manager conversation is only opened when there are icons to remove.
  EXPECT_TRUE(dde.calls.empty());  // no icon: the program manager is not asked
}

TEST_F(UninstallTest, ASecondRunLeavesThePageAndTheProgramsAlone) {
  log.executes = {Program("C:\\APP\\CLEANUP.EXE", 1)};
  log.files = {NewFile("C:\\APP\\DEMO.EXE", 1)};
  files.AddFile("C:\\APP\\CLEANUP.EXE");
  files.AddFile("C:\\APP\\DEMO.EXE");
  // A host that is already past the page marks a run that resumes. It neither switches the page
  // again nor reruns the programs, but removes files as usual.
  host.pageUp = true;
  Uninstall(UninstallMethod::kAutomatic);

  EXPECT_FALSE(Contains(host.journal, "page 45"));
  EXPECT_FALSE(ProgramRan("C:\\APP\\CLEANUP.EXE", "Automatic"));
  EXPECT_TRUE(Deleted("C:\\APP\\DEMO.EXE"));
}

TEST(SplitProgramText, FindsTheProgramFromTheEnd) {
  struct Case {
    const char* text;
    std::vector<const char*> existing;
    const char* program;    // nullptr: nothing is run
    const char* arguments;
  };
  // Each case gives the text, the files the machine knows, and the expected program and arguments.
  // A null program means no call at all.
  const Case cases[] = {
      {"C:\\APP\\TOOL.EXE /x /y", {"C:\\APP\\TOOL.EXE"}, "C:\\APP\\TOOL.EXE", "/x /y"},
      {"C:\\MY APP\\TOOL.EXE -q", {"C:\\MY APP\\TOOL.EXE"}, "C:\\MY APP\\TOOL.EXE", "-q"},
      {"C:\\APP\\TOOL.EXE", {"C:\\APP\\TOOL.EXE"}, "C:\\APP\\TOOL.EXE", "Automatic"},
      // The longest text that names a file wins.
      {"C:\\APP\\A B C", {"C:\\APP\\A", "C:\\APP\\A B"}, "C:\\APP\\A B", "C"},
      {"C:\\APP\\A B C", {"C:\\APP\\A", "C:\\APP\\A B C"}, "C:\\APP\\A B C", "Automatic"},
      // Quotes in the arguments stay as written.
      {"C:\\APP\\TOOL.EXE /log \"C:\\APP\\A B.LOG\"", {"C:\\APP\\TOOL.EXE"}, "C:\\APP\\TOOL.EXE",
       "/log \"C:\\APP\\A B.LOG\""},
      // Nothing names a file: nothing is run, not even the whole text.
      {"C:\\GONE\\TOOL.EXE /x", {}, nullptr, nullptr},
      {"", {}, nullptr, nullptr},
      // A blank as the first character is never a cut.
      {" X", {}, nullptr, nullptr},
      // Only an absolute file in canonical form is a program, however the machine answers.
      {"TOOL.EXE /x", {"TOOL.EXE"}, nullptr, nullptr},
      {"APP\\TOOL.EXE /x", {"APP\\TOOL.EXE"}, nullptr, nullptr},
      {"C:TOOL.EXE /x", {"C:TOOL.EXE"}, nullptr, nullptr},
      {"C:\\APP\\..\\WINDOWS\\CMD.EXE /c", {"C:\\APP\\..\\WINDOWS\\CMD.EXE"}, nullptr, nullptr},
      {"\\\\?\\C:\\APP\\TOOL.EXE /x", {"\\\\?\\C:\\APP\\TOOL.EXE"}, nullptr, nullptr},
      {"C:\\APP\\TOOL.EXE. /x", {"C:\\APP\\TOOL.EXE."}, nullptr, nullptr},
      // A canonical shorter cut is still taken when the longer one is not canonical.
      {"C:\\APP\\TOOL.EXE C:/X", {"C:\\APP\\TOOL.EXE", "C:\\APP\\TOOL.EXE C:/X"}, "C:\\APP\\TOOL.EXE", "C:/X"},
  };
  // A fresh machine for each case, so files from one case cannot make a later case's cut name a
  // file.
  for (const Case& c : cases) {
    FakeFileMachine machine;
    for (const char* path : c.existing) machine.AddFile(path);
    // "Automatic" is the argument used when nothing follows the program.
    const std::optional<ProgramCall> call = SplitProgramText(c.text, "Automatic", machine, LeadBytes());
    if (!c.program) {
      // When no call is expected but one came, the message shows which program would have run.
      EXPECT_FALSE(call) << c.text << " ran " << call->program;
      continue;
    }
    ASSERT_TRUE(call) << c.text;
    EXPECT_EQ(call->program, c.program) << c.text;
    EXPECT_EQ(call->arguments, c.arguments) << c.text;
  }
}

TEST_F(UninstallTest, AProgramIsRunByItsShortPath) {
  log.executes = {Program("C:\\Program Files\\Demo App\\Remove Data.exe /all", 1)};
  files.AddFile("C:\\PROGRA~1\\DEMOAP~1\\REMOVE~1.EXE");
  // The short-name map takes the whole program text, arguments included, to its short form. The
  // run then uses that short text for both the call and the progress line.
  files.shortNames["C:\\Program Files\\Demo App\\Remove Data.exe /all"] = "C:\\PROGRA~1\\DEMOAP~1\\REMOVE~1.EXE /all";
  Uninstall(UninstallMethod::kAutomatic);

  EXPECT_TRUE(ProgramRan("C:\\PROGRA~1\\DEMOAP~1\\REMOVE~1.EXE", "/all"));
  // The progress line shows the short text, not the text from the log.
  EXPECT_EQ(host.Lines().front(), "Executing External Program:\r\nC:\\PROGRA~1\\DEMOAP~1\\REMOVE~1.EXE /all");
}

// A name of 48 characters is kept whole. Anything longer is cut to 45 characters plus "...", which
// gives 48 again.
TEST(CutProgressName, KeepsFortyFiveCharactersOfALongName) {
  const std::string key48(48, 'k');
  const std::string key60 = "Software\\Classes\\CLSID\\{01234567-89AB-CDEF-0123-456789ABCDEF}";
  EXPECT_EQ(CutProgressName(key48), key48);
  EXPECT_EQ(CutProgressName(key48 + "x"), std::string(45, 'k') + "...");
  EXPECT_EQ(CutProgressName(key60), key60.substr(0, 45) + "...");
  EXPECT_EQ(CutProgressName(key60).size(), 48u);
  // A double-byte character across the cut is not split.
  const LeadBytes leadBytes([](unsigned char byte) { return byte == 0x82; });
  // The lead byte falls at index 44 and its trail at 45. Cutting after 45 characters would split
  // the pair, so the cut moves back to 44 and the result is 47 characters.
  const std::string doubleByte = std::string(44, 'k') + "\x82\xA0" + std::string(10, 'k');
  EXPECT_EQ(CutProgressName(doubleByte, leadBytes), std::string(44, 'k') + "...");
}

TEST_F(UninstallTest, ARegistryLineShowsTheFirstFortyFiveCharactersOfALongKey) {
  // A key of 60 characters passes 48, so it is cut.
  const std::string key(60, 'K');
  log.regValues = {CreatedValue(key, "v", 1)};
  registry.AddValue(kCurrentUser, key, "v", Text("x"));
  Uninstall(UninstallMethod::kAutomatic);

  // The registry value line is the last progress line, since no later phase has records here.
  EXPECT_EQ(host.Lines().back(), "Removing Registration Database Key:\r\n" + std::string(45, 'K') + "...");
}

// A translated message over 63 characters is cut to 63, and the name follows at once, with nothing
// in between.
TEST_F(UninstallTest, ALongTranslatedMessageIsCutToSixtyThreeCharacters) {
  struct LongMessages : FakeUninstallHost {
    using FakeUninstallHost::FakeUninstallHost;
    // Every message number gets the same 70-character text.
    std::string MessageText(int) override { return std::string(70, 'm'); }
  } longHost(files);
  log.services = {Service("DemoService", 1)};
  choices.method = UninstallMethod::kAutomatic;
  // Runs RunUninstall with this host in place of the fixture's own, so the long messages are used.
  UninstallMachines machines = Machines(longHost);
  RunUninstall(log, kLogPath, machines, Settings());

  EXPECT_EQ(longHost.Lines().front(), std::string(63, 'm') + "DemoService");
}

// Shared files: the count goes down by what the installation added; the question comes when
// nothing else uses the file, and its answer decides.
TEST_F(UninstallTest, SharedFilesGoOnlyWhenNothingElseUsesThem) {
  // Each case sets the registry count, the scripted answers, and the three expected outcomes.
  struct Case {
    const char* what;
    std::uint32_t countInRegistry;
    std::vector<SharedFileAnswer> answers;
    bool deleted;
    bool unregistered;
    bool asked;
  };
  const Case cases[] = {
      {"still used by another program", 2, {}, false, false, false},
      {"unused, the user removes it", 1, {SharedFileAnswer::kRemove}, true, true, true},
      {"unused, the user keeps it", 1, {SharedFileAnswer::kKeep}, false, false, true},
  };
  // Each case rebuilds the machines and calls SetUp again, so an earlier case's deletion or
  // answers do not carry over.
  for (const Case& c : cases) {
    files = FakeFileMachine();
    registry = FakeRegistryMachine();
    selfRegistration = FakeSelfRegistrationMachine();
    questions = ScriptedQuestions();
    host.journal.clear();
    SetUp();
    log.files = {SharedFile("C:\\APP\\SHARED.EXE", 1, 1)};
    // Registered from the one installation, so deleting the file also unregisters it.
    log.files[0].selfRegInstall = 1;
    files.AddFile("C:\\APP\\SHARED.EXE");
    // This value is the count the run lowers by the one use the installation added.
    registry.AddValue(kLocalMachine, kSharedDllsKey, "C:\\APP\\SHARED.EXE", Count(c.countInRegistry));
    questions.answers.assign(c.answers.begin(), c.answers.end());
    Uninstall(UninstallMethod::kAutomatic);

    EXPECT_EQ(Deleted("C:\\APP\\SHARED.EXE"), c.deleted) << c.what;
    // The executable component is unregistered by running it with /UNREGSERVER.
    const bool unregistered = ProgramRan("C:\\APP\\SHARED.EXE", "/UNREGSERVER");
    EXPECT_EQ(unregistered, c.unregistered) << c.what;
    EXPECT_EQ(!questions.asked.empty(), c.asked) << c.what;
    const std::optional<RegistryValue> left = registry.Value(kLocalMachine, kSharedDllsKey, "C:\\APP\\SHARED.EXE");
    // A count of 2 drops to 1. A count of 1 removes the value, whichever answer the user gave.
    if (c.countInRegistry > 1) {
      EXPECT_EQ(left, Count(c.countInRegistry - 1)) << c.what;
    } else {
      EXPECT_FALSE(left) << c.what;
    }
  }
}

TEST_F(UninstallTest, AnUnusedSharedSystemFileGoesWhenTheUserLetsItGo) {
  // The new shell; on the old one an unchosen system file is not offered at all (see the plan
  // objects test).
  facts.platform.newShell = true;
  log.systemFiles = {SharedFile("C:\\WINDOWS\\SYSTEM32\\SHARED.DLL", 1, 1),
                     SharedFile("C:\\WINDOWS\\SYSTEM32\\KEPT.DLL", 1, 1)};
  for (const FileItem& file : log.systemFiles) {
    files.AddFile(file.path);
    registry.AddValue(kLocalMachine, kSharedDllsKey, file.path, Count(1));
  }
  // From the last record to the first: KEPT.DLL is asked about first.
  questions.answers = {SharedFileAnswer::kKeep, SharedFileAnswer::kRemove};
  Uninstall(UninstallMethod::kAutomatic);

  EXPECT_TRUE(Deleted("C:\\WINDOWS\\SYSTEM32\\SHARED.DLL"));
  EXPECT_TRUE(files.HasFile("C:\\WINDOWS\\SYSTEM32\\KEPT.DLL"));
}

// A phase over many files reads all their counts through one opening of the key.
TEST_F(UninstallTest, TheSharedCountsOfAPhaseAreReadThroughOneOpeningOfTheirKey) {
  facts.platform.newShell = true;
  for (int i = 0; i < 5; ++i) {
    const std::string name = "C:\\APP\\FILE" + std::to_string(i) + ".DLL";
    log.files.push_back(SharedFile(name, 1, 1));
    files.AddFile(name);
  }
  log.systemFiles = {SharedFile("C:\\WINDOWS\\SYSTEM32\\ONE.DLL", 1, 1),
                     SharedFile("C:\\WINDOWS\\SYSTEM32\\TWO.DLL", 1, 1)};
  for (const FileItem& file : log.systemFiles) files.AddFile(file.path);
  registry.AddValue(kLocalMachine, kSharedDllsKey, "C:\\APP\\FILE1.DLL", Count(3));
  registry.AddValue(kLocalMachine, kSharedDllsKey, "C:\\APP\\FILE3.DLL", Count(1));
  registry.AddValue(kLocalMachine, kSharedDllsKey, "C:\\WINDOWS\\SYSTEM32\\TWO.DLL", Count(2));
  Uninstall(UninstallMethod::kAutomatic);

  // Files, then system files: one opening each.
  EXPECT_EQ(2, registry.readOpenings["2 " + std::string(kSharedDllsKey)]);
  // The counts read through it are the ones acted on.
  EXPECT_EQ(registry.Value(kLocalMachine, kSharedDllsKey, "C:\\APP\\FILE1.DLL"), Count(2));
  EXPECT_TRUE(files.HasFile("C:\\APP\\FILE1.DLL"));
  EXPECT_FALSE(registry.Value(kLocalMachine, kSharedDllsKey, "C:\\APP\\FILE3.DLL"));
  // No answers are scripted, and FILE3 stays.
  EXPECT_TRUE(files.HasFile("C:\\APP\\FILE3.DLL")) << "kept at the answer to its question";
  EXPECT_TRUE(Deleted("C:\\APP\\FILE0.DLL"));
  EXPECT_EQ(registry.Value(kLocalMachine, kSharedDllsKey, "C:\\WINDOWS\\SYSTEM32\\TWO.DLL"), Count(1));
}

TEST_F(UninstallTest, ADriverIsUnregisteredAndItsDeviceLineCommentedOut) {
  // Only the line naming the removed driver is commented out with ';'; OTHER.386 keeps its line.
  systemIni.files["C:\\WINDOWS\\SYSTEM.INI"] = "[386Enh]\r\ndevice=C:\\APP\\DEMO.386\r\ndevice=OTHER.386\r\n";
  log.files = {NewFile("C:\\APP\\DEMO.386", 1)};
  // Marks the file as installed as a device by the one installation.
  log.files[0].deviceInstall = 1;
  files.AddFile("C:\\APP\\DEMO.386");
  Uninstall(UninstallMethod::kAutomatic);

  ASSERT_EQ(systemIni.files.count("C:\\WINDOWS\\SYSTEM.INI"), 1u);
  EXPECT_EQ(systemIni.files["C:\\WINDOWS\\SYSTEM.INI"],
            "[386Enh]\r\n;device=C:\\APP\\DEMO.386\r\ndevice=OTHER.386\r\n");
  EXPECT_TRUE(Deleted("C:\\APP\\DEMO.386"));
}

TEST_F(UninstallTest, AbortAtTheDatabaseEngineQuestionLeavesEverythingAfterIt) {
  log.subsystemName = "Borland Database Engine";
  log.services = {Service("DemoService", 1)};
  log.iniFiles = {IniFile("C:\\APP\\DEMO.INI", 1)};
  log.files = {NewFile("C:\\APP\\DEMO.EXE", 1)};
  log.dirs = {MadeDirectory("C:\\APP\\", 1, 1)};
  log.regValues = {CreatedValue("Software\\Demo", "Version", 1)};
  log.icons = {Icon("Demo", "App", 1)};
  services.installed = {{"DemoService", "C:\\APP\\DEMO.EXE"}};
  files.AddFile("C:\\APP\\DEMO.INI");
  files.AddFile("C:\\APP\\DEMO.EXE");
  registry.AddValue(kCurrentUser, "Software\\Demo", "Version", Text("1"));
  // The engine key exists with a use count of 1, and its server window reports as present, so the
  // run asks the server question.
  databaseEngine.keys = {kDatabaseEngineKey};
  databaseEngine.values[kDatabaseEngineKey][kUseCountValue] = {RegistryData::Type::kString, std::string("1") + '\0'};
  databaseEngine.serverWindow = {true};
  // Aborting at that question ends the run at that point.
  questions.serverAnswers = {ServerAnswer::kAbort};
  Uninstall(UninstallMethod::kAutomatic);

  EXPECT_EQ(questions.serverAsks, 1);
  EXPECT_TRUE(Contains(services.journal, "delete DemoService"));  // before the question
  // No file but the record of that step beside the log.
  for (const std::string& change : files.changes) {
    EXPECT_EQ(change.rfind("append C:\\APP\\INSTALL.LOG.progress: ", 0), 0u) << change;
  }
  EXPECT_TRUE(ini.writes.empty());
  EXPECT_TRUE(registry.changes.empty());
  EXPECT_TRUE(dde.calls.empty());
  EXPECT_TRUE(files.HasFile(kLogPath));
  EXPECT_FALSE(LauncherKeyDeleted());
  // Aborting also leaves the engine's key tree in place.
  EXPECT_FALSE(Contains(databaseEngine.journal, std::string("delete tree ") + kDatabaseEngineKey));
}

TEST_F(UninstallTest, TheDatabaseEngineIsReleasedWhenChosen) {
  struct Case {
    UninstallMethod method;
    bool subsystemSelected;
    bool released;
  };
  // The engine is released in automatic runs, and in custom runs only when the subsystem is
  // chosen.
  for (const Case c : {Case{UninstallMethod::kAutomatic, false, true}, Case{UninstallMethod::kCustom, true, true},
                       Case{UninstallMethod::kCustom, false, false}}) {
    databaseEngine = FakeDatabaseEngineMachine();
    databaseEngine.keys = {kDatabaseEngineKey};
    // A use count of 3, so a release writes 2.
    databaseEngine.values[kDatabaseEngineKey][kUseCountValue] = {RegistryData::Type::kString, std::string("3") + '\0'};
    log.subsystemName = "Borland Database Engine";
    log.subsystemSelected = c.subsystemSelected;
    // Each Uninstall sets pageUp; a set flag would make the next case skip the page switch.
    host.pageUp = false;
    Uninstall(c.method);
    EXPECT_EQ(Contains(databaseEngine.journal, std::string("write ") + kDatabaseEngineKey + " UseCount = 2"),
              c.released)
        << NameOf(c.method) << " " << c.subsystemSelected;
  }
}

TEST_F(UninstallTest, APerUserIdentifierThatCouldEndItsQuotesIsNotPassedOn) {
  // An identifier holding a quote could end the quoting around it on the command line. The run
  // then starts no manager at all.
  log.perUserId = "x\" /delete-everything \"";
  registry.AddValue(kLocalMachine, kPerUserManagerKey, kPerUserManagerValue, Text("C:\\TOOLS\\TOVUSER.EXE"));
  Uninstall(UninstallMethod::kAutomatic);

  for (const std::string& entry : host.journal) EXPECT_NE(entry.compare(0, 6, "start "), 0) << entry;
  // The identifier goes in quotes after /U. The manager's path is quoted in the case where it
  // holds a blank.
  EXPECT_EQ(PerUserManagerCommand("C:\\TOOLS\\TOVUSER.EXE", "u1"), "C:\\TOOLS\\TOVUSER.EXE /U \"u1\"");
  EXPECT_EQ(PerUserManagerCommand("C:\\My Tools\\TOVUSER.EXE", "u1"), "\"C:\\My Tools\\TOVUSER.EXE\" /U \"u1\"");
}

// With an identifier but no registered manager, nothing is started, and the launcher key still
// goes.
TEST_F(UninstallTest, NoPerUserManagerMeansNoCall) {
  log.perUserId = "user-7";
  Uninstall(UninstallMethod::kAutomatic);

  for (const std::string& entry : host.journal) EXPECT_NE(entry.compare(0, 6, "start "), 0) << entry;
  EXPECT_TRUE(LauncherKeyDeleted());
}

}  // namespace
}  // namespace dellwyn::testing
