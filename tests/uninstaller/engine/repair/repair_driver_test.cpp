// RunRepair as a whole: the progress page and lines, the lists per installation program and
// their hand-over, the path prompt, shortcuts, registry values, self-registration and Cancel.
#include "text/message_ids.h"
#include "repair_fixture.h"
#include "engine/components/core/shortcut_link.h"

namespace dellwyn::testing {
namespace {

// Path of a second installation program. Tests that use it give it the logged signature in
// repair.programs, so it is found.
constexpr char kOtherSetup[] = "D:\\SETUP.EXE";

// The expected order shows each list walked from its end: system files, then files, then check
// files.
TEST_F(RepairTest, ChecksEveryFileFromLastToFirstOnTheRepairPage) {
  log.systemFiles = {LoggedFile("C:\\SYS\\S1.DLL", GoodStamp(), 1), LoggedFile("C:\\SYS\\S2.DLL", GoodStamp(), 1)};
  log.files = {LoggedFile("C:\\APP\\F1.EXE", GoodStamp(), 1), LoggedFile("C:\\APP\\F2.EXE", GoodStamp(), 1)};
  log.checkFiles = {LoggedFile("C:\\APP\\C1.TXT", GoodStamp(), 1)};
  log.services.resize(2);
  log.regValues.resize(3);
  // Every logged file is put in place, so none is found missing and no installation program is
  // run.
  for (const FileItem* file : {&log.systemFiles[0], &log.systemFiles[1], &log.files[0], &log.files[1],
                               &log.checkFiles[0]}) {
    Install(file->path);
  }

  Repair();

  EXPECT_EQ(host.journal.front(), "page 82");
  const std::vector<std::string> expectedLines = {
      "Checking:\r\nC:\\SYS\\S2.DLL", "Checking:\r\nC:\\SYS\\S1.DLL", "Checking:\r\nC:\\APP\\F2.EXE",
      "Checking:\r\nC:\\APP\\F1.EXE", "Checking:\r\nC:\\APP\\C1.TXT"};
  EXPECT_EQ(host.Lines(), expectedLines);
  for (const std::string& line : expectedLines) EXPECT_TRUE(Contains(host.journal, "fit " + line)) << line;
  // Files, system files, services and created values: the check files are looked at but not counted in.
  EXPECT_EQ(host.progress.total, 9);
  EXPECT_EQ(host.progress.done, 5);
  EXPECT_TRUE(host.pageUp);
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(host.journal.back(), "flush");
  // The checksum is computed in pieces of 16 KB.
  EXPECT_FALSE(repair.pieces.empty());
}

TEST_F(RepairTest, LargeFileIsReadInPiecesOf16KB) {
  const std::string contents(40000, 'x');
  Install("C:\\APP\\BIG.DAT", contents);
  log.files = {LoggedFile("C:\\APP\\BIG.DAT", Stamp(kLoggedDate, kLoggedTime, "40000", HexChecksum(contents)), 1)};

  Repair();

  // 40000 bytes in 16384-byte pieces: two full pieces, and 40000 − 32768 = 7232 left over.
  EXPECT_EQ(repair.pieces, (std::vector<std::size_t>{16384, 16384, 7232}));
  EXPECT_TRUE(Runs().empty());
}

TEST_F(RepairTest, PageAlreadyUpIsNotSetUpAgain) {
  host.pageUp = true;
  Repair();
  EXPECT_FALSE(Contains(host.journal, "page 82"));
  EXPECT_EQ(host.progress.total, 1);
}

// Both files are logged by installation 2, but STAMPED's stampInstall of 1 puts it on installation
// 1's list, while CHECKED, a check file, stays with installation 2. Lists are numbered in checking
// order (STAMPED first gives QRC1). Programs run from the highest installation down, so QRC2 is
// handed over first.
TEST_F(RepairTest, StampInstallationDecidesTheListElseTheLastInstallation) {
  log.installCount = 2;
  // Sources are indexed by installation number, entry 0 is unused, and each entry is "path |
  // signature".
  log.sources = {std::nullopt, std::string(kSetupPath) + " | " + kSetupSignature,
                 std::string(kOtherSetup) + " | " + kSetupSignature};
  repair.programs[kOtherSetup] = SetupSignature();
  FileItem stamped = LoggedFile("C:\\APP\\STAMPED.DLL", GoodStamp(), 2);
  stamped.stampInstall = 1;
  FileItem checked = LoggedFile("C:\\APP\\CHECKED.TXT", GoodStamp(), 2);
  checked.stampInstall = 1;  // not used for a file kept only for the check
  log.files = {stamped};
  log.checkFiles = {checked};
  // handedLists keeps each list's contents as they stood when its program was started, since the
  // lists are deleted afterwards.
  KeepListsAsTheirProgramsSawThem();

  Repair();

  EXPECT_EQ(Runs(), (std::vector<std::string>{std::string(kOtherSetup) + " | /X=\"C:\\TEMP\\QRC2.TMP\"",
                                              std::string(kSetupPath) + " | /X=\"C:\\TEMP\\QRC1.TMP\""}));
  ASSERT_EQ(handedLists.size(), 2u);
  EXPECT_EQ(handedLists[0].rfind("C:\\APP\\CHECKED.TXT|", 0), 0u);
  EXPECT_EQ(handedLists[1].rfind("C:\\APP\\STAMPED.DLL|", 0), 0u);
}

// Sources are compared without regard to letter case, and the shared list is run with installation
// 2's spelling of the path.
TEST_F(RepairTest, EqualSourcesShareOneListHandedOverOnce) {
  log.installCount = 3;
  // The second installation's source differs only in letter case; the third has its own.
  log.sources = {std::nullopt, std::string(kSetupPath) + " | " + kSetupSignature,
                 std::string("c:\\cd\\setup.exe | ") + kSetupSignature,
                 std::string(kOtherSetup) + " | " + kSetupSignature};
  repair.programs["c:\\cd\\setup.exe"] = SetupSignature();
  repair.programs[kOtherSetup] = SetupSignature();
  log.files = {LoggedFile("C:\\APP\\ONE.DLL", GoodStamp(), 1), LoggedFile("C:\\APP\\TWO.DLL", GoodStamp(), 2),
               LoggedFile("C:\\APP\\THREE.DLL", GoodStamp(), 3)};
  KeepListsAsTheirProgramsSawThem();

  Repair();

  // Checked from the last: THREE makes list 1, TWO list 2, which ONE shares.
  EXPECT_EQ(Runs(), (std::vector<std::string>{std::string(kOtherSetup) + " | /X=\"C:\\TEMP\\QRC1.TMP\"",
                                              "c:\\cd\\setup.exe | /X=\"C:\\TEMP\\QRC2.TMP\""}));
  ASSERT_EQ(handedLists.size(), 2u);
  // Each list line is "|" DOS date "|" DOS time "| " size " | " checksum CR LF. sizeof kContents −
  // 1 drops the array's terminating zero.
  const std::string words = "|" + std::to_string(kLoggedDosDate) + "|" + std::to_string(kLoggedDosTime) + "| " +
                            std::to_string(sizeof kContents - 1) + " | " + HexChecksum(kContents) + "\r\n";
  EXPECT_EQ(handedLists[0], "C:\\APP\\THREE.DLL" + words);
  EXPECT_EQ(handedLists[1], "C:\\APP\\TWO.DLL" + words + "C:\\APP\\ONE.DLL" + words);
  // Lists are deleted once they have been handed over.
  EXPECT_FALSE(files.HasFile("C:\\TEMP\\QRC1.TMP"));
  EXPECT_FALSE(files.HasFile("C:\\TEMP\\QRC2.TMP"));
}

TEST_F(RepairTest, ListsGrowWithTheInstallationNumbers) {
  constexpr InstallNumber kLate = 1500;
  log.installCount = kLate;
  // The sources need kLate + 1 entries, since they are indexed by installation number from 1. The
  // one list is still QRC1, because lists are numbered by use, not by installation.
  log.sources.assign(kLate + 1, std::nullopt);
  log.sources[kLate] = std::string(kSetupPath) + " | " + kSetupSignature;
  log.files = {LoggedFile("C:\\APP\\LATE.DLL", GoodStamp(), kLate)};

  Repair();

  EXPECT_EQ(Runs(), (std::vector<std::string>{std::string(kSetupPath) + " | /X=\"C:\\TEMP\\QRC1.TMP\""}));
}

TEST_F(RepairTest, InstallationWithoutSourceRunsNothingAndLeavesNoList) {
  log.sources = {std::nullopt, std::nullopt};
  log.files = {LoggedFile("C:\\APP\\GONE.DLL", GoodStamp(), 1)};

  Repair();

  EXPECT_TRUE(Runs().empty());
  // With no source the list is still made, as the journal shows, but nothing runs and the file is
  // gone afterwards.
  EXPECT_TRUE(Contains(repair.journal, "list C:\\TEMP\\QRC1.TMP"));
  EXPECT_FALSE(files.HasFile("C:\\TEMP\\QRC1.TMP"));
}

// One prompt run: the path answers in order (nullopt being Cancel), the prompts expected, and the
// programs expected to run.
struct PromptCase {
  const char* name;
  std::vector<std::optional<std::string>> answers;
  std::vector<std::string> prompts;  // as "SIGNATURE | PATH"
  std::vector<std::string> runs;
};

// The installation program on the media has another size than the log says.
TEST_F(RepairTest, WrongSignatureBringsThePathPromptUntilItMatchesOrIsCancelled) {
  // The signature text the prompt is expected to show for the logged program.
  const std::string shown = "03-04-2025 / 08:09:10 / 12345";
  const PromptCase cases[] = {
      {"OK with the right path runs it", {std::string(kOtherSetup)}, {shown + " | " + kSetupPath},
       {std::string(kOtherSetup) + " | /X=\"C:\\TEMP\\QRC1.TMP\""}},
      {"a wrong path asks again with it",
       {std::string("E:\\NONE.EXE"), std::string(kOtherSetup)},
       {shown + " | " + kSetupPath, shown + " | E:\\NONE.EXE"},
       {std::string(kOtherSetup) + " | /X=\"C:\\TEMP\\QRC1.TMP\""}},
      {"Cancel runs nothing", {std::nullopt}, {shown + " | " + kSetupPath}, {}},
  };
  // One fixture serves all cases, so each case resets the fakes by hand. listsMade goes back to 0,
  // so every case's list is QRC1 again.
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    files = FakeFileMachine();
    host.journal.clear();
    repair.journal.clear();
    questions.prompts.clear();
    repair.listsMade = 0;
    // Size 999 makes the program at the logged path fail its signature, while kOtherSetup matches.
    repair.programs[kSetupPath].size = 999;
    repair.programs[kOtherSetup] = SetupSignature();
    questions.pathAnswers.assign(c.answers.begin(), c.answers.end());
    log.files = {LoggedFile("C:\\APP\\GONE.DLL", GoodStamp(), 1)};

    Repair();

    // The first prompt offers the logged path, and a later one the wrong path just given.
    EXPECT_EQ(questions.prompts, c.prompts);
    EXPECT_EQ(Runs(), c.runs);
    EXPECT_FALSE(files.HasFile("C:\\TEMP\\QRC1.TMP"));
  }
}

// Programs run from installation 3 down. THREE's program is found and runs with QRC1. TWO's is
// missing, and Cancel at its prompt deletes QRC2 and ONE's QRC3 without asking anything more.
TEST_F(RepairTest, CancelAtThePromptDeletesThisAndLowerListsAndEnds) {
  log.installCount = 3;
  log.sources = {std::nullopt, std::string("A:\\ONE.EXE | ") + kSetupSignature,
                 std::string("A:\\TWO.EXE | ") + kSetupSignature, std::string("A:\\THREE.EXE | ") + kSetupSignature};
  repair.programs["A:\\THREE.EXE"] = SetupSignature();  // the others are not there
  questions.pathAnswers = {std::nullopt};
  log.files = {LoggedFile("C:\\APP\\ONE.DLL", GoodStamp(), 1), LoggedFile("C:\\APP\\TWO.DLL", GoodStamp(), 2),
               LoggedFile("C:\\APP\\THREE.DLL", GoodStamp(), 3)};

  Repair();

  EXPECT_EQ(Runs(), (std::vector<std::string>{"A:\\THREE.EXE | /X=\"C:\\TEMP\\QRC1.TMP\""}));
  EXPECT_EQ(questions.prompts.size(), 1u);  // for TWO; ONE is not asked for
  for (const char* list : {"C:\\TEMP\\QRC1.TMP", "C:\\TEMP\\QRC2.TMP", "C:\\TEMP\\QRC3.TMP"}) {
    EXPECT_FALSE(files.HasFile(list)) << list;
  }
}

// A silent run asks nobody: an installation program that is not where the log says is passed
// over, as when the person cancels, and its list goes unused.
TEST_F(RepairTest, ASilentRunAsksForNoInstallationProgram) {
  choices.silent = true;
  repair.programs[kSetupPath].size = 999;
  // The answer is set only to show that it is never asked for.
  questions.pathAnswers = {std::string(kSetupPath)};
  log.files = {LoggedFile("C:\\APP\\GONE.DLL", GoodStamp(), 1)};

  Repair();

  EXPECT_TRUE(questions.prompts.empty());
  EXPECT_TRUE(Runs().empty());
  EXPECT_FALSE(files.HasFile("C:\\TEMP\\QRC1.TMP"));
}

TEST_F(RepairTest, ShortcutRecordMakesTheShortcutInsteadOfACheck) {
  FileItem shortcut = LoggedFile("C:\\MENU\\App.lnk", GoodStamp(), 1);
  // The fields are target, working directory, icon file, icon index, show command, hot key and
  // arguments. Blanks before a field are skipped and one blank after it is dropped, so " -x  "
  // gives "-x ".
  shortcut.linkInfo = " C:\\APP\\APP.EXE | C:\\APP | C:\\APP\\APP.ICO | 2 | 15 | 1601 | -x  ";
  log.files = {shortcut};

  Repair();

  ASSERT_EQ(repair.shortcuts.count("C:\\MENU\\App.lnk"), 1u);
  const ShortcutLink& link = repair.shortcuts["C:\\MENU\\App.lnk"];
  EXPECT_EQ(link.target, "C:\\APP\\APP.EXE");
  EXPECT_EQ(link.workingDirectory, "C:\\APP");
  EXPECT_EQ(link.iconFile, "C:\\APP\\APP.ICO");
  EXPECT_EQ(link.iconIndex, 2);
  EXPECT_EQ(link.showCommand, 7);  // low three bits of 15
  EXPECT_EQ(link.hotKey, 1601);
  EXPECT_EQ(link.arguments, "-x ");
  // The link is missing as a file, yet it is not listed: it was made again.
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(host.progress.done, 1);
}

// No system opens a pattern, so checking one would list it as missing at every repair.
TEST_F(RepairTest, APatternRecordIsNotChecked) {
  // Both * and ? mark a pattern: nothing is opened, yet both records count as done.
  log.files = {LoggedFile("C:\\APP\\*.DLL", GoodStamp(), 1), LoggedFile("C:\\APP\\DATA?.BIN", GoodStamp(), 1)};

  Repair();

  EXPECT_TRUE(Runs().empty());
  EXPECT_TRUE(repair.openings.empty());
  EXPECT_EQ(host.progress.done, 2);
}

TEST_F(RepairTest, RegistryValuesAreWrittenAgainWithTheirKeys) {
  RegOldValueItem changed;
  changed.root = kCurrentUser;
  changed.key = "Software\\Demo";
  changed.valueName = "Colour";
  changed.type = kRegString;
  RegValueItem created;
  created.root = kLocalMachine;
  created.key = "Software\\Demo\\Made";
  created.valueName = "Size";
  log.regOldValues = {changed};
  log.regValues = {created};
  RegLogEntry changedEntry;
  changedEntry.changed = true;
  // item 0 picks regOldValues[0] for the changed entry and regValues[0] for the created ones.
  changedEntry.item = 0;
  changedEntry.valueText = "blue";
  changedEntry.valueLines = {"blue"};
  RegLogEntry createdEntry;
  createdEntry.type = kRegDword;
  createdEntry.item = 0;
  createdEntry.valueText = "42";
  createdEntry.valueLines = {"42"};
  RegLogEntry multiEntry;
  multiEntry.type = kRegMultiString;
  multiEntry.item = 0;
  multiEntry.valueText = "one";
  multiEntry.valueLines = {"one", "two"};
  log.regLog = {changedEntry, createdEntry};

  Repair();

  // In the expected data, a string ends in its zero byte (5 bytes), and 42 as a DWORD is four
  // little-endian bytes, 2a 00 00 00.
  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Demo", "Colour"),
            (RegistryValue{kValueString, std::string("blue\0", 5)}));
  EXPECT_EQ(registry.Value(kLocalMachine, "Software\\Demo\\Made", "Size"),
            (RegistryValue{kValueDword, std::string("\x2a\0\0\0", 4)}));

  // A second repair with the multi-string entry rewrites the same created value. Each line ends in
  // a zero and the list in one more: 3 + 1 + 3 + 1 + 1 = 9 bytes.
  log.regLog = {multiEntry};
  Repair();
  EXPECT_EQ(registry.Value(kLocalMachine, "Software\\Demo\\Made", "Size"),
            (RegistryValue{kValueMultiString, std::string("one\0two\0\0", 9)}));
}

// Only files with selfRegInstall set are run with /REGSERVER, files before system files. The
// stamps are empty, below the 21 characters StampToCheck needs, and no installation program runs
// for these files even though none is installed.
TEST_F(RepairTest, SelfRegisteringFilesAreRegisteredAgainFilesFirst) {
  FileItem component = LoggedFile("C:\\APP\\COMP.EXE", "", 1);
  component.selfRegInstall = 1;
  FileItem plain = LoggedFile("C:\\APP\\PLAIN.EXE", "", 1);
  FileItem systemComponent = LoggedFile("C:\\SYS\\SERVER.EXE", "", 1);
  systemComponent.selfRegInstall = 1;
  log.files = {component, plain};
  log.systemFiles = {systemComponent};

  Repair();

  EXPECT_EQ(Runs(), (std::vector<std::string>{"C:\\APP\\COMP.EXE | /REGSERVER", "C:\\SYS\\SERVER.EXE | /REGSERVER"}));
  // Registration shows the same "Checking:" line for the file it registers.
  EXPECT_TRUE(Contains(selfRegistration.journal, "progress Checking:\r\nC:\\APP\\COMP.EXE"));
}

// Cancel on the progress page: the file checks run to their end, but no registry value is
// written, nothing is registered, no installation program is looked for or started, and the
// lists made are deleted.
TEST_F(RepairTest, CancelSkipsRegistryRegistrationAndTheHandOverButNotTheChecks) {
  FileItem component = LoggedFile("C:\\APP\\COMP.EXE", GoodStamp(), 1);
  component.selfRegInstall = 1;
  // The second installation's program is not where the log says: handing over would prompt,
  // and the user would point to it.
  log.installCount = 2;
  // Adds installation 2's source at a path where no program is. The prompt answer would point to
  // kSetupPath if it were asked.
  log.sources.push_back(std::string("A:\\GONE.EXE | ") + kSetupSignature);
  questions.pathAnswers = {std::string(kSetupPath)};
  log.files = {LoggedFile("C:\\APP\\GONE.DLL", GoodStamp(), 1), component,
               LoggedFile("C:\\APP\\PATCH.DLL", GoodStamp(), 2)};
  Install("C:\\APP\\COMP.EXE");
  RegValueItem created;
  created.root = kCurrentUser;
  created.key = "Software\\Demo";
  created.valueName = "Size";
  log.regValues = {created};
  RegLogEntry entry;
  entry.type = kRegString;
  entry.valueText = "x";
  entry.valueLines = {"x"};
  log.regLog = {entry};
  // The first progress line asks for Cancel, yet all three files are still checked, as the three
  // lines show.
  host.onLine = [this](const std::string&) { cancelRequested = true; };

  Repair();

  EXPECT_EQ(host.Lines().size(), 3u);
  EXPECT_FALSE(registry.HasKey(kCurrentUser, "Software\\Demo"));
  EXPECT_TRUE(selfRegistration.journal.empty());
  EXPECT_TRUE(questions.prompts.empty());
  EXPECT_TRUE(Runs().empty());
  // Both lists were made (the checks ran) and both are gone.
  for (const char* list : {"C:\\TEMP\\QRC1.TMP", "C:\\TEMP\\QRC2.TMP"}) {
    EXPECT_TRUE(Contains(repair.journal, std::string("list ") + list)) << list;
    EXPECT_FALSE(files.HasFile(list)) << list;
  }
}

// A cancel while one installation program runs: the next is not started, and its list goes.
TEST_F(RepairTest, CancelDuringOneInstallationProgramStartsNoOther) {
  log.installCount = 2;
  log.sources.push_back(std::string(kOtherSetup) + " | " + kSetupSignature);
  repair.programs[kOtherSetup] = SetupSignature();
  log.files = {LoggedFile("C:\\APP\\ONE.DLL", GoodStamp(), 1), LoggedFile("C:\\APP\\TWO.DLL", GoodStamp(), 2)};
  // The cancel comes while the first program, installation 2's, runs, so installation 1's program
  // is never started.
  host.onRun = [this](const std::string&, const std::string&) { cancelRequested = true; };

  Repair();

  EXPECT_EQ(Runs(), (std::vector<std::string>{std::string(kOtherSetup) + " | /X=\"C:\\TEMP\\QRC1.TMP\""}));
  for (const char* list : {"C:\\TEMP\\QRC1.TMP", "C:\\TEMP\\QRC2.TMP"}) EXPECT_FALSE(files.HasFile(list)) << list;
}

struct SourceSplitCase {
  const char* text;
  const char* path;
  const char* signature;
};

// The split is at the first bar. One blank before it is dropped from the path, blanks after it are
// skipped, later bars stay in the signature, and without a bar the signature is empty.
TEST(SplitSourceText, PathBeforeTheBarSignatureAfterIt) {
  const SourceSplitCase cases[] = {
      {"C:\\CD\\SETUP.EXE | 03-04-2025 | 08:09:10 | 12345", "C:\\CD\\SETUP.EXE", "03-04-2025 | 08:09:10 | 12345"},
      {"C:\\CD\\SETUP.EXE|03-04-2025", "C:\\CD\\SETUP.EXE", "03-04-2025"},
      {"C:\\CD\\SETUP.EXE  |   x", "C:\\CD\\SETUP.EXE ", "x"},
      {"C:\\CD\\SETUP.EXE", "C:\\CD\\SETUP.EXE", ""},
      {"", "", ""},
  };
  for (const SourceSplitCase& c : cases) {
    const InstallationSource source = SplitSourceText(c.text);
    EXPECT_EQ(source.path, c.path) << c.text;
    EXPECT_EQ(source.signature, c.signature) << c.text;
  }
}

struct LinkFieldCase {
  const char* text;
  std::vector<std::string> fields;
};

TEST(NextLinkField, BlanksBeforeSkippedOneBlankAfterDropped) {
  const LinkFieldCase cases[] = {
      {"a|b|c", {"a", "b", "c"}},
      {"  a  |  b |c ", {"a ", "b", "c"}},
      {"||", {"", "", ""}},
      {"", {""}},
  };
  for (const LinkFieldCase& c : cases) {
    const std::string text = c.text;
    std::size_t position = 0;
    std::vector<std::string> fields;
    // The call count comes from the expected fields, and the position must end exactly at the
    // text's end. An empty text still yields one empty field, and the last field ends without a
    // bar.
    for (std::size_t i = 0; i < c.fields.size(); ++i) fields.push_back(NextLinkField(text, position));
    EXPECT_EQ(fields, c.fields) << c.text;
    EXPECT_EQ(position, text.size()) << c.text;
  }
}

// Each number takes its leading sign and digits: "12abc" gives 12, "x" 0 and "-5" −5. A value past
// the int range is held at 2147483647, and missing fields stay empty.
TEST(ParseShortcutLink, NumbersAreReadAsFarAsTheyGo) {
  const ShortcutLink link = ParseShortcutLink("T|W|I|12abc|x|-5|A B");
  EXPECT_EQ(link.target, "T");
  EXPECT_EQ(link.iconIndex, 12);
  EXPECT_EQ(link.showCommand, 0);
  EXPECT_EQ(link.hotKey, -5);
  EXPECT_EQ(link.arguments, "A B");
  const ShortcutLink shortLink = ParseShortcutLink("T");
  EXPECT_EQ(shortLink.target, "T");
  EXPECT_EQ(shortLink.arguments, "");
  EXPECT_EQ(ParseShortcutLink("|||||99999999999999|").hotKey, 2147483647);
}

}  // namespace
}  // namespace dellwyn::testing
