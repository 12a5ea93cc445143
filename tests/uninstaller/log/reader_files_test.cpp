/*
 * Tests how the reader sorts file records into the model's three file lists: `files` for what
 * removal may take, `checkFiles` for files that are only compared with their stamp, and
 * `systemFiles` for files in system directories. Each test first sets up the fixture's `machine`
 * and `settings`. It then reads either a whole log built by `LogBytes`, where each "***" line
 * opens a new install section, or a few records through `ReadItems`. Finally it inspects `log`,
 * and `ui.dropped` for the records that were left out. Records that name the same path in any case
 * are folded into one entry.
 */
#include "reader_fixture.h"

namespace dellwyn::testing {
namespace {

// The stamp is everything after the first bar, including the blank that follows it. Only the one
// blank before the bar is dropped from the path. So a stamp read from " | 01-02-…" is
// kStamp.substr(2), which starts " 01-02-…".
const std::string kStamp = " | 01-02-2003 | 04:05:06 | 1 | 100 | 0badcafe";

// The first spelling of the path is kept, and the latest section sets the stamp and lastInstall.
// The "Shared DLL counter ignored:" mark in section 2 keeps that occurrence out of the count, so
// sections 1 and 3 give sharedCount 2.
TEST_F(ReaderTest, SameFileInThreeSectionsIsOneRecord) {
  ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T", "File Copy: C:\\APP\\A.DLL" + kStamp,
                              "*** 2", "Shared DLL counter ignored:", "File Copy: c:\\app\\a.dll | second",
                              "*** 3", "File Copy: C:\\APP\\A.DLL | third"})));
  ASSERT_EQ(1u, log.files.size());
  const FileItem& file = log.files[0];
  EXPECT_EQ("C:\\APP\\A.DLL", file.path);
  EXPECT_EQ(3, file.lastInstall);
  EXPECT_EQ(2u, file.sharedCount);
  EXPECT_EQ(3, file.countedInstall);
  EXPECT_EQ(1, file.backupInstall);
  EXPECT_EQ(" third", file.stamp);
  EXPECT_TRUE(file.removeOnly);
  EXPECT_FALSE(file.selected);
}

// The record name is matched in any case ("FILE COPY:"). A bar with nothing after it gives an
// empty stamp, and blanks inside the path are kept.
TEST_F(ReaderTest, StampAndPathSplitAtTheFirstBar) {
  const struct {
    std::string line;
    std::string path;
    std::string stamp;
  } cases[] = {
      {"File Copy: C:\\APP\\A.EXE | 01-02-2003 | x", "C:\\APP\\A.EXE", " 01-02-2003 | x"},
      {"File Copy: C:\\APP\\A.EXE|stamp", "C:\\APP\\A.EXE", "stamp"},
      {"FILE COPY: C:\\APP\\B.EXE |", "C:\\APP\\B.EXE", ""},
      {"File Copy: C:\\APP\\A B.EXE | x", "C:\\APP\\A B.EXE", " x"},
  };
  for (const auto& c : cases) {
    ReadItems({c.line});
    ASSERT_EQ(1u, log.files.size()) << c.line;
    EXPECT_EQ(c.path, log.files[0].path) << c.line;
    EXPECT_EQ(c.stamp, log.files[0].stamp) << c.line;
  }
}

// Only one blank before the bar belongs to the stamp's separator: a path left ending in a blank
// names a file the system would take for another, and is left out.
TEST_F(ReaderTest, APathLeftEndingInABlankBeforeTheBarIsLeftOut) {
  // Two blanks before the bar: one is taken as the separator, and the path is left as "A.EXE "
  // with a trailing blank.
  ReadItems({"File Copy: C:\\APP\\A.EXE  | two blanks"});
  EXPECT_TRUE(log.files.empty());
  ASSERT_EQ(1u, ui.dropped.size());
  EXPECT_EQ("dropped: path not in canonical form (a component ending in a blank)", ui.dropped[0].second);
}

TEST_F(ReaderTest, BarSearchStepsOverDoubleByteCharacters) {
  // 0x81 leads a double-byte character whose second byte is the bar's code.
  machine.leadBytes = {0x81};
  // The bar right after 0x81 is the second byte of one character, so the split happens at the
  // later bar.
  ReadItems({"File Copy: C:\\APP\\\x81|X.EXE | stamp"});
  ASSERT_EQ(1u, log.files.size());
  EXPECT_EQ("C:\\APP\\\x81|X.EXE", log.files[0].path);
  EXPECT_EQ(" stamp", log.files[0].stamp);
}

TEST_F(ReaderTest, BackslashCodeInsideADoubleByteCharacterIsNoSeparator) {
  // 0x95 0x5C is one character in the Japanese code page; it ends the file's name here.
  machine.leadBytes = {0x95};
  // Because 0x95 leads, the trailing backslash byte is part of the name's last character, so it is
  // not a separator. The path stays a file in SYSTEM32 and goes to systemFiles.
  ReadItems({"File Copy: C:\\WINDOWS\\SYSTEM32\\X\x95\\ | s"});
  ASSERT_EQ(1u, log.systemFiles.size());
  EXPECT_EQ("C:\\WINDOWS\\SYSTEM32\\X\x95\\", log.systemFiles[0].path);
  EXPECT_TRUE(log.files.empty());
}

TEST_F(ReaderTest, LinkInfoAndBackupCopy) {
  // Link Info attaches to the Shell Link just before it. The Backup Copy then closes that record,
  // so the second Link Info has no record to join and is dropped without a note.
  ReadItems({"Shell Link: C:\\APP\\App.lnk", "Link Info: C:\\APP\\A.EXE | C:\\APP | | 0 | 1 | 0 | ",
             "Backup Copy: C:\\BACKUP\\App.lnk", "Link Info: stray", "File Copy: C:\\APP\\B.EXE" + kStamp});
  ASSERT_EQ(2u, log.files.size());
  EXPECT_EQ(std::optional<std::string>("C:\\APP\\A.EXE | C:\\APP | | 0 | 1 | 0 | "), log.files[0].linkInfo);
  EXPECT_EQ("C:\\BACKUP\\App.lnk", log.files[0].backupPath);
  EXPECT_FALSE(log.files[0].removeOnly);
  EXPECT_TRUE(log.anyBackup);
  EXPECT_EQ(std::nullopt, log.files[1].linkInfo);  // a link line after the backup is stray
}

TEST_F(ReaderTest, LaterBackupReplacesTheEarlierOne) {
  // The backup from section 3 replaces the one from section 1. removeOnly keeps the value set by
  // the first occurrence, which had a backup.
  ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T", "File Copy: C:\\APP\\A.DLL" + kStamp, "Backup Copy: C:\\B1\\A.DLL",
                              "*** 2", "File Copy: C:\\APP\\A.DLL | s2",
                              "*** 3", "File Copy: C:\\APP\\A.DLL | s3", "Backup Copy: C:\\B3\\A.DLL"})));
  ASSERT_EQ(1u, log.files.size());
  EXPECT_EQ("C:\\B3\\A.DLL", log.files[0].backupPath);
  EXPECT_EQ(3, log.files[0].backupInstall);
  EXPECT_FALSE(log.files[0].removeOnly);  // the first occurrence decides
}

TEST_F(ReaderTest, OverwrittenFilesWithoutCounterOrBackupAreOnlyChecked) {
  machine.sharedDllCounters = {"C:\\APP\\COUNTED.DLL"};
  // Four outcomes: FOREIGN has neither a counter nor a backup and is only checked; NOSTAMP has no
  // stamp to check against and appears in no list; COUNTED goes to files because a counter exists;
  // BACKED goes to files because of its backup.
  ReadItems({"File Overwrite: C:\\APP\\FOREIGN.DLL" + kStamp,
             "File Overwrite: C:\\APP\\NOSTAMP.DLL",
             "File Overwrite: C:\\APP\\COUNTED.DLL" + kStamp,
             "File Overwrite: C:\\APP\\BACKED.DLL" + kStamp, "Backup Copy: C:\\BAK\\BACKED.DLL"});
  ASSERT_EQ(1u, log.checkFiles.size());
  EXPECT_EQ("C:\\APP\\FOREIGN.DLL", log.checkFiles[0].path);
  EXPECT_EQ(kStamp.substr(2), log.checkFiles[0].stamp);
  ASSERT_EQ(2u, log.files.size());
  EXPECT_EQ("C:\\APP\\COUNTED.DLL", log.files[0].path);
  EXPECT_TRUE(log.files[0].removeOnly);  // counted: the shared-file count decides
  EXPECT_EQ("C:\\APP\\BACKED.DLL", log.files[1].path);
  EXPECT_FALSE(log.files[1].removeOnly);
}

TEST_F(ReaderTest, SharedCounterCountsOnlyOnTheNewShell) {
  // With the old shell, an existing counter does not count, so the file falls back to the check
  // list as if it had none.
  settings.platform.newShell = false;
  machine.sharedDllCounters = {"C:\\APP\\COUNTED.DLL"};
  ReadItems({"File Overwrite: C:\\APP\\COUNTED.DLL" + kStamp});
  EXPECT_TRUE(log.files.empty());
  EXPECT_EQ(1u, log.checkFiles.size());
}

TEST_F(ReaderTest, MissingFilesGoToTheCheckList) {
  machine.missingFiles = {"C:\\APP\\GONE.EXE"};
  // The missing file keeps the stamp and Link Info of its last occurrence in section 2, not those
  // of the first.
  ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T", "File Copy: C:\\APP\\GONE.EXE | one",
                              "*** 2", "File Copy: C:\\APP\\GONE.EXE | two", "Link Info: L"})));
  EXPECT_TRUE(log.files.empty());
  ASSERT_EQ(1u, log.checkFiles.size());
  EXPECT_EQ(2, log.checkFiles[0].lastInstall);
  EXPECT_EQ(" two", log.checkFiles[0].stamp);
  EXPECT_EQ(std::optional<std::string>("L"), log.checkFiles[0].linkInfo);
}

// A pattern exists when its folder does, is sorted by its folder, and is never only checked:
// the wildcard removal is the one thing there is to do with it.
TEST_F(ReaderTest, FilePatternsExistWhenTheirFolderDoes) {
  machine.missingFiles = {"C:\\GONE"};
  // Outcomes: C:\GONE is missing, so its pattern appears nowhere. The SYSTEM32 pattern goes to
  // systemFiles. The overwritten pattern OLD*.DLL reaches no list, since a pattern is never only
  // checked.
  ReadItems({"File Copy: C:\\APP\\*.DLL" + kStamp, "File Copy: C:\\APP\\DATA?.BIN",
             "File Copy: C:\\WINDOWS\\SYSTEM32\\DEMO*.DLL" + kStamp, "File Copy: C:\\GONE\\*.*" + kStamp,
             "File Overwrite: C:\\APP\\OLD*.DLL" + kStamp});
  ASSERT_EQ(2u, log.files.size());
  EXPECT_EQ("C:\\APP\\*.DLL", log.files[0].path);
  EXPECT_EQ(kStamp.substr(2), log.files[0].stamp);
  EXPECT_TRUE(log.files[0].removeOnly);
  EXPECT_EQ("C:\\APP\\DATA?.BIN", log.files[1].path);
  ASSERT_EQ(1u, log.systemFiles.size());
  EXPECT_EQ("C:\\WINDOWS\\SYSTEM32\\DEMO*.DLL", log.systemFiles[0].path);
  EXPECT_TRUE(log.checkFiles.empty());
}

// GetLongPathName looks a pattern up as a search and can answer with a file that matches:
// that file's self-registration must not mark the pattern.
TEST_F(ReaderTest, APatternTakesNoPartInShortAndLongForms) {
  // The short-name table answers the long name SELF.DLL with the pattern's own spelling. Only the
  // plain record may take that registration.
  machine.shortNames = {{"C:\\APP\\SELF.DLL", "C:\\APP\\SE~*.DLL"}};
  ReadItems({"File Copy: C:\\APP\\SE~*.DLL", "File Copy: C:\\APP\\SELF.DLL", "Self-Register: C:\\APP\\SELF.DLL"});
  ASSERT_EQ(2u, log.files.size());
  EXPECT_EQ(0, log.files[0].selfRegInstall);
  EXPECT_EQ(1, log.files[1].selfRegInstall);
}

TEST_F(ReaderTest, UnremovedFileOfAnEarlierSectionRefreshesItsStamp) {
  // A file copied in section 1 and overwritten in section 2 keeps lastInstall 1, but takes the
  // newer stamp and stampInstall 2. OTHER.DLL is only ever overwritten, so it stays one check
  // record whose stamp and lastInstall follow section 4.
  ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T", "File Copy: C:\\APP\\A.DLL | one",
                              "*** 2", "File Overwrite: C:\\APP\\A.DLL | two",
                              "*** 3", "File Overwrite: C:\\APP\\OTHER.DLL | x",
                              "*** 4", "File Overwrite: C:\\APP\\OTHER.DLL | y"})));
  ASSERT_EQ(1u, log.files.size());
  EXPECT_EQ(2, log.files[0].stampInstall);
  EXPECT_EQ(1, log.files[0].lastInstall);
  EXPECT_EQ(" two", log.files[0].stamp);
  // One check record per path, holding the latest stamp.
  ASSERT_EQ(1u, log.checkFiles.size());
  EXPECT_EQ(" y", log.checkFiles[0].stamp);
  EXPECT_EQ(4, log.checkFiles[0].lastInstall);
}

TEST_F(ReaderTest, RemovableDrivesAreNeverRemovedFrom) {
  // Only A: is set as removable here. The lower-case "a:" still matches it.
  machine.removableA = true;
  ReadItems({"File Copy: a:\\SETUP.INF" + kStamp, "File Copy: B:\\DATA.BIN" + kStamp});
  ASSERT_EQ(1u, log.checkFiles.size());
  EXPECT_EQ("a:\\SETUP.INF", log.checkFiles[0].path);
  ASSERT_EQ(1u, log.files.size());  // B: is a fixed drive on this machine
  EXPECT_EQ("B:\\DATA.BIN", log.files[0].path);
}

TEST_F(ReaderTest, SystemDirectoryFilesAndTheNonSystemMark) {
  // Outcomes: a mark on A.DLL's second copy does not select it but adds a count. "Non-System
  // File:" selects B.DLL in the Windows folder. "Non-System File:" then "Shared DLL counter
  // ignored:" selects C.DLL with count 0. The reverse order on D.DLL leaves it unselected and
  // counted once.
  ReadItems({"File Copy: C:\\WINDOWS\\SYSTEM32\\A.DLL" + kStamp,
             "Non-System File:", "File Copy: c:\\windows\\B.DLL" + kStamp,
             "Non-System File:", "Shared DLL counter ignored:", "File Copy: C:\\WINDOWS\\SYSTEM32\\WIN32S\\C.DLL",
             "Shared DLL counter ignored:", "Non-System File:", "File Copy: C:\\WINDOWS\\SYSTEM32\\D.DLL",
             "File Copy: C:\\WINDOWS\\SYSTEM32\\SUB\\E.DLL" + kStamp,
             "Non-System File:", "File Copy: C:\\WINDOWS\\SYSTEM32\\A.DLL"});
  ASSERT_EQ(4u, log.systemFiles.size());
  const struct {
    const char* path;
    bool selected;
    std::uint32_t sharedCount;
  } expected[] = {
      {"C:\\WINDOWS\\SYSTEM32\\A.DLL", false, 2},  // a later mark does not select it
      {"c:\\windows\\B.DLL", true, 1},
      {"C:\\WINDOWS\\SYSTEM32\\WIN32S\\C.DLL", true, 0},
      {"C:\\WINDOWS\\SYSTEM32\\D.DLL", false, 1},  // marks in the wrong order do nothing
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(expected[i].path, log.systemFiles[i].path);
    EXPECT_EQ(expected[i].selected, log.systemFiles[i].selected) << expected[i].path;
    EXPECT_EQ(expected[i].sharedCount, log.systemFiles[i].sharedCount) << expected[i].path;
  }
  // SUB\E.DLL is an ordinary file, while WIN32S\C.DLL above was kept among the system files.
  ASSERT_EQ(1u, log.files.size());  // a sub-directory of the system directory is not one
  EXPECT_EQ("C:\\WINDOWS\\SYSTEM32\\SUB\\E.DLL", log.files[0].path);
}

TEST_F(ReaderTest, PerUserShortcutsInAUsersProfileAreLeftAlone) {
  machine.userStartMenu = "C:\\Documents and Settings\\bob\\Start Menu";
  machine.commonStartMenu = "C:\\Documents and Settings\\All Users\\Start Menu";
  // The prefixes come from the start menus two levels up. The user's "…\bob\Start Menu" gives
  // "C:\Documents and Settings\", and the common one gives "…\All Users\". Of these records only
  // ann's link, read after the Per-User ID, is left out. Her File Copy record and the common and
  // outside links stay.
  ReadItems({"Shell Link: C:\\Documents and Settings\\bob\\Start Menu\\Before.lnk" + kStamp,
             "Per-User ID: S-1-5-21",
             "Shell Link: c:\\documents and settings\\ann\\Start Menu\\App.lnk" + kStamp, "Link Info: x",
             "Shell Link: C:\\Documents and Settings\\All Users\\Start Menu\\App.lnk" + kStamp,
             "File Copy: C:\\Documents and Settings\\ann\\App.ini" + kStamp,
             "Shell Link: C:\\Elsewhere\\App.lnk" + kStamp});
  EXPECT_EQ(std::optional<std::string>("S-1-5-21"), log.perUserId);
  EXPECT_EQ("C:\\Documents and Settings\\", log.userProfilesPrefix);
  EXPECT_EQ("C:\\Documents and Settings\\All Users\\", log.commonProfilePrefix);
  std::vector<std::string> paths;
  for (const FileItem& file : log.files) paths.push_back(file.path);
  EXPECT_EQ((std::vector<std::string>{"C:\\Documents and Settings\\bob\\Start Menu\\Before.lnk",
                                      "C:\\Documents and Settings\\All Users\\Start Menu\\App.lnk",
                                      "C:\\Documents and Settings\\ann\\App.ini", "C:\\Elsewhere\\App.lnk"}),
            paths);
  EXPECT_TRUE(log.checkFiles.empty());  // nothing of the user's own is checked either
}

TEST_F(ReaderTest, ProfilePrefixesDependOnTheShellAndTheFamily) {
  machine.userStartMenu = "C:\\WINDOWS\\Profiles\\bob\\Start Menu";
  machine.commonStartMenu = "C:\\WINDOWS\\All Users\\Start Menu";
  const struct {
    const char* name;
    int platform;
    bool newShell;
    const char* users;
    const char* common;
  } cases[] = {
      {"NT", kNtFamily, true, "C:\\WINDOWS\\Profiles\\", "C:\\WINDOWS\\All Users\\"},
      {"9x", kOtherWindows, true, "C:\\WINDOWS\\Profiles\\", "*"},
      {"old shell", kNtFamily, false, "*", "*"},
  };
  for (const auto& c : cases) {
    // Each case rereads the log under its own platform, so the prefixes come only from that case's
    // settings.
    settings.platform = {c.platform, c.newShell};
    ReadItems({"Per-User ID: u"});
    EXPECT_EQ(c.users, log.userProfilesPrefix) << c.name;
    EXPECT_EQ(c.common, log.commonProfilePrefix) << c.name;
  }
}

TEST_F(ReaderTest, DeviceAndSelfRegistrationMarkLoggedFiles) {
  machine.shortNames = {{"C:\\Program Files\\App\\REG.DLL", "C:\\PROGRA~1\\APP\\REG.DLL"}};
  // The File Copy names the short form and the first Self-Register names the long form, yet both
  // meet in one record. Section 3's short-form registration then sets selfRegInstall to 3.
  ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T", "File Copy: C:\\PROGRA~1\\APP\\REG.DLL" + kStamp,
                              "File Copy: C:\\WINDOWS\\SYSTEM32\\DRV.SYS" + kStamp,
                              "*** 2", "Self-Register: C:\\Program Files\\App\\REG.DLL",
                              "Add Device: c:\\windows\\system32\\drv.sys", "Add Device: C:\\NOT\\LOGGED.SYS",
                              "*** 3", "Self-Register: C:\\PROGRA~1\\APP\\REG.DLL"})));
  ASSERT_EQ(1u, log.files.size());
  EXPECT_EQ(3, log.files[0].selfRegInstall);
  ASSERT_EQ(1u, log.systemFiles.size());
  EXPECT_EQ(2, log.systemFiles[0].deviceInstall);
  EXPECT_EQ(0, log.systemFiles[0].selfRegInstall);
}

TEST_F(ReaderTest, OemSectionsAreConvertedBeforeTheyAreCompared) {
  // 0x82 is e-acute in the OEM code page, 0xE9 in the ANSI one.
  ASSERT_EQ(0, Read(LogBytes({"*** oem", "Title: T", "File Copy: C:\\APP\\CAF\x82.TXT | 1",
                              "Made Dir: C:\\DATA\\D\x82J\x85",
                              "***  ansi", "File Copy: C:\\APP\\CAF\xE9.TXT | 2", "Backup Copy: C:\\B\\CAF\xE9.TXT",
                              "Made Dir: C:\\DATA\\D\xE9J\xE0",
                              "INI File: C:\\APP.INI", "INI Sect: Men\xFC", "INI Item: Cr\xEApe", "INI Val: 1",
                              "*** oem again", "File Copy: C:\\APP\\\x82T\x82.TXT | 3",
                              "INI File: C:\\APP.INI", "INI Sect: Men\x81", "INI Item: Cr\x88pe", "INI Val: 2",
                              "INI Old: 1"})));
  ASSERT_EQ(2u, log.files.size());
  EXPECT_EQ("C:\\APP\\CAF\xE9.TXT", log.files[0].path);
  EXPECT_EQ(2, log.files[0].lastInstall);
  EXPECT_EQ("C:\\B\\CAF\xE9.TXT", log.files[0].backupPath);
  EXPECT_EQ("C:\\APP\\\xE9T\xE9.TXT", log.files[1].path);
  ASSERT_EQ(2u, log.dirs.size());
  // The OEM Made Dir in section 1 and the ANSI one in section 2 fold into one entry with
  // madeInstall 2. Entry 0 is the log's own directory.
  EXPECT_EQ("C:\\DATA\\D\xE9J\xE0\\", log.dirs[1].path);
  EXPECT_EQ(2, log.dirs[1].madeInstall);
  // Names are compared in one character set; data stays as written.
  ASSERT_EQ(1u, log.iniEntries.size());
  // Both INI records fold into one entry, since their names compare equal once converted. The
  // section keeps its first, ANSI spelling, and the "INI Old: " value "1" is stored byte for byte.
  EXPECT_EQ("Men\xFC", log.iniEntries[0].section);
  EXPECT_EQ("1", log.iniEntries[0].latestOldValue);
}

}  // namespace
}  // namespace dellwyn::testing
