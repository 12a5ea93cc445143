// Records whose paths or keys are not in canonical form are left out of the model whole, each
// noted with its reason, while the sound records around them read exactly as without them;
// and a file of a system directory stays a system file however its directory is spelled.
#include <sstream>
#include <string>
#include <vector>

#include "log_dump.h"
#include "text/log_text.h"
#include "reader_fixture.h"

namespace dellwyn::testing {
namespace {

using std::string_literals::operator""s;

// Sound records of every kind that carries a path or key, read before and after the hostile
// record: they must come through unchanged.
const std::vector<std::string> kSoundBefore = {
    "File Copy: C:\\APP\\SOUND.DLL | 01-02-2003 | 10:00:00 | 1 | 10 | 0a0b0c0d",
    "Made Dir: C:\\APP\\DATA",
    "File Tree: C:\\APP\\CACHE\\*.*",
    "RegDB Key: Software\\Demo",
    "RegDB Val: 1",
    "RegDB Root: 2",
    "RegDB Tree: Software\\Demo Tree",
    "RegDB Root: 2",
    "INI New: ",
    "INI File: C:\\APP\\DEMO.INI",
    "INI File: C:\\APP\\DEMO.INI",
    "INI Sect: Options",
    "INI Item: Mode",
    "INI Val: 1",
    "Execute Path: C:\\APP\\CLEANUP.EXE /quiet \"C:\\APP\\A B\"",
    "Create Service: DemoService",
};
const std::vector<std::string> kSoundAfter = {
    "File Copy: C:\\APP\\AFTER.DLL",
    "Self-Register: C:\\APP\\AFTER.DLL",
    "RegDB Key: Software\\Demo\\After",
    "RegDB Val: 2",
    "RegDB Root: 2",
};

// A hostile record: its lines, and the reason its first line is noted with.
struct Hostile {
  std::vector<std::string> lines;
  std::string reason;
};

const std::string kPathReason = "dropped: path not in canonical form (";
const std::string kKeyReason = "dropped: registry key not in canonical form (";

std::vector<Hostile> HostileRecords() {
  return {
      // Trees and wildcard records that would reach the drive, the Windows folder or beyond.
      {{"File Tree: C:\\.\\*.*"}, kPathReason + "a \".\" or \"..\" component)"},
      {{"File Tree: C:\\APP\\..\\WINDOWS\\*.*"}, kPathReason + "a \".\" or \"..\" component)"},
      {{"File Tree: C:\\\\WINDOWS\\*.*"}, kPathReason + "an empty component)"},
      {{"File Tree: C:\\WINDOWS.\\*.*"}, kPathReason + "a component ending in a dot)"},
      {{"File Tree: C:\\WINDOWS/SYSTEM32"}, kPathReason + "a \"/\")"},
      {{"File Tree: \\\\?\\C:\\Windows"}, kPathReason + "a device prefix)"},
      {{"File Tree: \\\\.\\C:\\Windows"}, kPathReason + "a device prefix)"},
      {{"File Tree: C:\\WIN*\\*.*"}, kPathReason + "a wildcard outside the last component)"},
      {{"File Tree: C:\\APP\\\\"}, kPathReason + "an empty component)"},
      {{"File Tree: C:\\"}, kPathReason + "a root is no directory an installation made)"},
      {{"File Tree: C:"}, kPathReason + "not an absolute drive or network path)"},
      {{"File Tree: C:\\*.DLL"}, kPathReason + "a root is no directory an installation made)"},
      {{"File Tree: \\\\server\\share"}, kPathReason + "a root is no directory an installation made)"},
      {{"File Tree: \\\\server"}, kPathReason + "a network path without a share)"},
      {{"File Tree: C:\\APP \\DATA\\*.*"}, kPathReason + "a component ending in a blank)"},
      {{"Made Dir: C:\\APP\\..\\WINDOWS"}, kPathReason + "a \".\" or \"..\" component)"},
      {{"Made Dir: C:\\APP\\\\"}, kPathReason + "an empty component)"},
      {{"Made Dir: C:\\"}, kPathReason + "a root is no directory an installation made)"},
      {{"Made Dir: C:"}, kPathReason + "not an absolute drive or network path)"},
      {{"Made Dir: \\\\server\\share\\"}, kPathReason + "a root is no directory an installation made)"},
      {{"Made Dir: C:APP\\X"}, kPathReason + "not an absolute drive or network path)"},
      {{"Made Dir: APP\\X"}, kPathReason + "not an absolute drive or network path)"},
      {{"Made Dir: \\\\server"}, kPathReason + "a network path without a share)"},
      {{"Made Dir: C:\\APP\\DATA:stream"}, kPathReason + "a \":\" after the drive's)"},
      // Single files, their backups and the files other records name.
      {{"File Copy: C:\\WINDOWS\\SYSTEM32\\.\\KERNEL32.DLL | 01-02-2003 | 10:00:00 | 1 | 10 | 0a0b0c0d"},
       kPathReason + "a \".\" or \"..\" component)"},
      {{"File Copy: C:\\WIN*\\X.DLL"}, kPathReason + "a wildcard outside the last component)"},
      {{"File Copy: C:\\APP\\X.DLL:stream"}, kPathReason + "a \":\" after the drive's)"},
      {{"File Copy: C:\\APP\\X.DLL\0.TXT"s}, kPathReason + "a NUL byte)"},
      {{"File Copy: C:\\APP\\X\x01.DLL"}, kPathReason + "a control character)"},
      {{"File Copy: C:\\APP\\<.DLL"}, kPathReason + "a character no name can hold)"},
      {{"File Copy: \\\\?\\C:\\APP\\X.DLL"}, kPathReason + "a device prefix)"},
      {{"File Copy: C:\\APP\\X.DLL", "Backup Copy: C:\\APP\\..\\WINDOWS\\WIN.INI"},
       kPathReason + "a \".\" or \"..\" component)"},
      {{"File Overwrite: C:\\APP\\X.DLL", "Backup Copy: C:\\APP\\BACKUP\\*.DLL"},
       kPathReason + "a wildcard outside the last component)"},
      {{"Shell Link: C:\\APP\\.\\X.LNK", "Link Info: C:\\APP\\X.EXE | C:\\APP | | 0 | 1 | 0 | "},
       kPathReason + "a \".\" or \"..\" component)"},
      {{"File Edit: C:\\APP\\.\\CONFIG.TXT", "Backup Copy: C:\\APP\\CONFIG.BAK"},
       kPathReason + "a \".\" or \"..\" component)"},
      {{"File Edit: C:\\APP\\CONFIG.TXT", "Backup Copy: C:\\APP\\CONFIG.BAK."},
       kPathReason + "a component ending in a dot)"},
      {{"Self-Register: C:\\APP\\.\\SOUND.DLL"}, kPathReason + "a \".\" or \"..\" component)"},
      {{"Add Device: C:\\APP\\\\SOUND.DLL"}, kPathReason + "an empty component)"},
      // INI files.
      {{"INI New: ", "INI File: C:\\APP\\..\\WINDOWS\\DEMO.INI"}, kPathReason + "a \".\" or \"..\" component)"},
      {{"INI New: ", "INI File: C:\\WINDOWS\\WIN.INI"}, "dropped: an INI file of the system's own"},
      {{"INI New: ", "INI File: C:\\WINDOWS\\system.ini"}, "dropped: an INI file of the system's own"},
      {{"INI New: ", "INI File: C:\\APP\\SOUND.DLL"}, "dropped: not an INI file"},
      {{"INI File: C:\\WINDOWS\\.\\WIN.INI", "INI Sect: boot", "INI Item: shell", "INI Val: x"},
       kPathReason + "a \".\" or \"..\" component)"},
      {{"INI File: C:\\APP\\DEMO.INI", "INI Sect: boot\0x"s, "INI Item: shell", "INI Val: x"},
       "dropped: a name holds a NUL byte"},
      // Programs.
      {{"Execute Path: C:\\APP\\..\\WINDOWS\\CMD.EXE /c del", "Execute Name: Clean"},
       "dropped: no part of the command is a program path in canonical form"},
      {{"Execute Program: \\\\.\\C:\\WINDOWS\\CMD.EXE"},
       "dropped: no part of the command is a program path in canonical form"},
      {{"Execute Path: APP\\CLEANUP.EXE"}, "dropped: no part of the command is a program path in canonical form"},
      {{"Execute Path: C:\\APP\\CLEANUP.EXE /x\0 & del"s}, "dropped: a control character in the command"},
      // Registry keys and names.
      {{"RegDB Key: \\Software\\Demo", "RegDB Val: x", "RegDB Root: 2"}, kKeyReason + "an empty component)"},
      {{"RegDB Key: Software\\Demo\\", "RegDB Val: x", "RegDB Root: 2"}, kKeyReason + "an empty component)"},
      {{"RegDB Key: Software\\\\Demo", "RegDB Val: x", "RegDB Root: 2", "RegDB Old: before", "RegDB Old: more"},
       kKeyReason + "an empty component)"},
      {{"RegDB Key: ", "RegDB Val: x", "RegDB Root: 2"}, kKeyReason + "an empty key)"},
      {{"RegDB Key: Software\\Demo\0\\Sub"s, "RegDB Val: x", "RegDB Root: 2"}, kKeyReason + "a NUL byte)"},
      {{"RegDB Key: Software\\Demo", "RegDB Val: x", "RegDB Name: Version\0x"s, "RegDB Root: 2"},
       "dropped: a name holds a NUL byte"},
      {{"RegDB Tree: \\System", "RegDB Root: 2"}, kKeyReason + "an empty component)"},
      {{"RegDB Tree: Software\\\\Classes", "RegDB Root: 2"}, kKeyReason + "an empty component)"},
      {{"RegDB Tree: ", "RegDB Root: 2"}, kKeyReason + "an empty key)"},
      {{"RegDB Tree: SOFTWARE\\Classes\\"}, kKeyReason + "an empty component)"},
      // Other names that reach the system.
      {{"Create Service: EventLog\0x"s}, "dropped: a name holds a NUL byte"},
  };
}

class ReaderCanonicalTest : public ReaderTest {
 protected:
  // The model as logdump writes it, after reading the sound records around `middle`.
  std::string ModelWith(const std::vector<std::string>& middle) {
    std::string bytes = LogBytes({"***  Test log", "Title: Test"});
    for (const auto* part : {&kSoundBefore, &middle, &kSoundAfter}) {
      for (const std::string& line : *part) bytes += line + "\r\n";
    }
    ui.dropped.clear();
    EXPECT_EQ(0, Read(bytes));
    std::ostringstream dump;
    DumpInstallLog(log, appDir, dump);
    return dump.str();
  }
};

TEST_F(ReaderCanonicalTest, AHostileRecordIsLeftOutWholeAndNoted) {
  const std::string sound = ModelWith({});
  ASSERT_TRUE(ui.dropped.empty());
  ASSERT_EQ(log.files.size(), 2u);  // the sound records were read
  ASSERT_EQ(log.dirs.size(), 2u);  // the log's own (which took DATA in) and the tree
  ASSERT_EQ(log.iniFiles.size(), 1u);
  ASSERT_EQ(log.executes.size(), 1u);
  ASSERT_EQ(log.regValues.size(), 2u);
  ASSERT_EQ(log.regTrees.size(), 1u);
  ASSERT_EQ(log.files[1].selfRegInstall, 1);

  for (const Hostile& hostile : HostileRecords()) {
    SCOPED_TRACE(VisibleText(hostile.lines.front()));
    EXPECT_EQ(ModelWith(hostile.lines), sound);
    ASSERT_EQ(ui.dropped.size(), 1u);
    const std::string noted = hostile.lines.front().compare(0, 9, "INI New: ") == 0 ? hostile.lines[1]
                                                                                       : hostile.lines.front();
    EXPECT_EQ(ui.dropped[0].first, VisibleText(noted));
    EXPECT_EQ(ui.dropped[0].second, hostile.reason);
  }
}

TEST_F(ReaderCanonicalTest, TheNoteShowsControlCharactersAsCodes) {
  ModelWith({"File Copy: C:\\APP\\X.DLL\0\t.TXT"s});
  ASSERT_EQ(ui.dropped.size(), 1u);
  EXPECT_EQ(ui.dropped[0].first, "File Copy: C:\\APP\\X.DLL<0x00><0x09>.TXT");
}

TEST_F(ReaderCanonicalTest, NothingOfADroppedBackupReachesTheModel) {
  ModelWith({"File Copy: C:\\APP\\X.DLL", "Backup Copy: C:\\APP\\..\\WINDOWS\\WIN.INI"});
  EXPECT_FALSE(log.anyBackup);  // no rollback is offered for it
}

// The application's directory is where the end of the run removes empty directories: a
// drive root, which no installation made, never becomes it.
TEST_F(ReaderCanonicalTest, NoRootBecomesTheApplicationsDirectory) {
  ReadItems({"Made Dir: C:", "Made Dir: C:\\", "Made Dir: \\\\server\\share"});
  EXPECT_EQ(appDir, "C:\\APP\\");
  EXPECT_EQ(ui.dropped.size(), 3u);
}

// Real logs write some directories with a trailing backslash; they read as they always did.
TEST_F(ReaderCanonicalTest, ADirectoryWithItsTrailingBackslashIsSound) {
  ReadItems({"Made Dir: D:\\Program Files\\Demo Writer\\", "File Tree: D:\\DATA\\"});
  EXPECT_TRUE(ui.dropped.empty());
  ASSERT_EQ(log.dirs.size(), 3u);
  EXPECT_EQ(log.dirs[1].path, "D:\\Program Files\\Demo Writer\\\\");
  EXPECT_EQ(log.dirs[2].path, "D:\\DATA\\\\");
}

TEST_F(ReaderCanonicalTest, ShortNamesAndAnEmptyBackupAreSound) {
  machine.shortNames["C:\\PROGRAM FILES\\DEMO\\A.DLL"] = "C:\\PROGRA~1\\DEMO\\A.DLL";
  ReadItems({"File Copy: C:\\PROGRA~1\\DEMO\\A.DLL", "File Copy: C:\\APP\\B.DLL", "Backup Copy: ",
             "Made Dir: C:\\PROGRA~1\\DEMO"});
  EXPECT_TRUE(ui.dropped.empty());
  ASSERT_EQ(log.files.size(), 2u);
  EXPECT_EQ(log.files[0].path, "C:\\PROGRA~1\\DEMO\\A.DLL");
  EXPECT_EQ(log.files[1].backupPath, "");
  EXPECT_TRUE(log.anyBackup);
}

TEST_F(ReaderCanonicalTest, ALogInADirectoryNotCanonicallyNamedTakesNoDirectoryAlong) {
  ASSERT_EQ(0, Read(LogBytes({"***  Test log", "Title: Test"}), "C:\\WINDOWS\\..\\INSTALL.LOG"));
  EXPECT_TRUE(log.dirs.empty());
  ASSERT_EQ(ui.dropped.size(), 1u);
  EXPECT_EQ(ui.dropped[0].first, "log directory: C:\\WINDOWS\\..\\");
}

// A double-byte name whose second byte is the code of "\" is one component, not two.
TEST_F(ReaderCanonicalTest, DoubleBytePathsAreReadByWholeCharacters) {
  machine.leadBytes = {0x95};
  ReadItems({"File Copy: C:\\APP\\\x95\x5C.DLL", "Made Dir: C:\\\x95\x5C"});
  EXPECT_TRUE(ui.dropped.empty());
  EXPECT_EQ(log.files.size(), 1u);
}

// Every spelling of a system directory's file makes a system file, which no automatic
// removal takes unless the log marks it.
TEST_F(ReaderTest, AFileOfASystemDirectoryStaysASystemFileInEverySpelling) {
  machine.shortNames["C:\\WINDOWS\\SYSTEM32"] = "C:\\WINDOW~1\\SYSTEM~1";
  machine.sameDirectories["\\\\LOCALHOST\\C$\\WINDOWS\\SYSTEM32"] = "C:\\WINDOWS\\SYSTEM32";
  machine.sameDirectories["C:\\APP\\SYSLINK"] = "C:\\WINDOWS\\SYSTEM32";
  machine.sameDirectories["D:\\WIN"] = "C:\\WINDOWS";
  const char* spellings[] = {
      "C:\\WINDOWS\\SYSTEM32\\KERNEL32.DLL",       "c:\\windows\\system32\\kernel32.dll",
      "C:\\WINDOW~1\\SYSTEM~1\\KERNEL32.DLL",      "\\\\localhost\\C$\\WINDOWS\\SYSTEM32\\KERNEL32.DLL",
      "C:\\APP\\SYSLINK\\KERNEL32.DLL",            "D:\\WIN\\WIN.COM",
      "C:\\WINDOWS\\SYSTEM32\\WIN32S\\W32S.DLL",
  };
  for (const char* path : spellings) {
    ReadItems({std::string("File Copy: ") + path});
    EXPECT_TRUE(log.files.empty()) << path;
    ASSERT_EQ(log.systemFiles.size(), 1u) << path;
    EXPECT_FALSE(log.systemFiles[0].selected) << path;
  }
  // A folder that only begins like one stays private, and so does one of another volume
  // whose number there is the system directory's.
  machine.numberTwins["D:\\DATA"] = "C:\\WINDOWS\\SYSTEM32";
  ReadItems({"File Copy: C:\\WINDOWS\\SYSTEM32\\DRIVERS\\X.SYS", "File Copy: C:\\WINDOWSX\\X.DLL",
             "File Copy: D:\\DATA\\X.DLL"});
  EXPECT_EQ(log.files.size(), 3u);
}

}  // namespace
}  // namespace dellwyn::testing
