// Removing files and directories against a made-up file system: what is deleted, what is
// scheduled for the next start of Windows, what is refused, and what stays.
#include "file_removal.h"

#include <gtest/gtest.h>

#include "fake_file_machine.h"
#include "run_state.h"

namespace dellwyn {
namespace {

// Run() is process-wide, so each test resets it before and after; it starts on the NT family with
// the new shell, the uninstaller at C:\APP\UNINST.EXE, and a fake machine holding the root,
// Windows, system and C:\APP directories.
class FileRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunState();
    dellwyn::Run().PlatformFamily = kNtFamily;
    // With NewShell set, each deletion is followed by an "announce delete" change, as the first
    // test shows.
    dellwyn::Run().NewShell = true;
    dellwyn::Run().SelfPath = "C:\\APP\\UNINST.EXE";
    machine.AddDirectory("C:\\");
    machine.AddDirectory("C:\\WINDOWS");
    machine.AddDirectory("C:\\WINDOWS\\SYSTEM32");
    machine.AddDirectory("C:\\APP");
  }
  void TearDown() override { ResetRunState(); }

  FakeFileMachine machine;
};

// A successful deletion returns 0; with NewShell it records the delete and then its announcement,
// and once NewShell is false (below) only the delete.
TEST_F(FileRemovalTest, AFileNotInUseIsDeletedAndAnnounced) {
  machine.AddFile("C:\\APP\\A.EXE");
  EXPECT_EQ(0, FileRemoval(machine, false).DeleteOrSchedule("C:\\APP\\A.EXE"));
  EXPECT_EQ((std::vector<std::string>{"delete C:\\APP\\A.EXE", "announce delete C:\\APP\\A.EXE"}), machine.changes);
  dellwyn::Run().NewShell = false;
  machine.AddFile("C:\\APP\\B.EXE");
  machine.changes.clear();
  EXPECT_EQ(0, FileRemoval(machine, false).DeleteOrSchedule("C:\\APP\\B.EXE"));
  EXPECT_EQ((std::vector<std::string>{"delete C:\\APP\\B.EXE"}), machine.changes);
}

// A file in use (third AddFile argument) gives 1 either way; with the constructor's second
// argument false nothing changes, with true the deletion is scheduled as a rename to an empty name
// and RebootNeeded stays false.
TEST_F(FileRemovalTest, AFileInUseIsScheduledOnlyWhenTheLogAllowsIt) {
  machine.AddFile("C:\\APP\\A.DLL", "x", true);
  EXPECT_EQ(1, FileRemoval(machine, false).DeleteOrSchedule("C:\\APP\\A.DLL"));
  EXPECT_TRUE(machine.changes.empty());
  EXPECT_EQ(1, FileRemoval(machine, true).DeleteOrSchedule("C:\\APP\\A.DLL"));
  EXPECT_EQ((std::vector<std::string>{"schedule C:\\APP\\A.DLL -> "}), machine.changes);
  EXPECT_FALSE(dellwyn::Run().RebootNeeded);
}

// On kOtherWindows the deletion becomes a WININIT.INI line in the Windows directory under the
// file's short name; the first call opens the [rename] section and the second appends only its own
// line.
TEST_F(FileRemovalTest, OnWindows9xTheDeletionIsALineOfWininitInShortForm) {
  dellwyn::Run().PlatformFamily = kOtherWindows;
  machine.shortNames["C:\\APP\\Long Name.DLL"] = "C:\\APP\\LONGNA~1.DLL";
  machine.AddFile("C:\\APP\\Long Name.DLL", "x", true);
  machine.AddFile("C:\\APP\\B.DLL", "x", true);
  FileRemoval removal(machine, true);
  removal.DeleteOrSchedule("C:\\APP\\Long Name.DLL");
  EXPECT_EQ("[rename]\r\nNUL=C:\\APP\\LONGNA~1.DLL\r\n", machine.Content("C:\\WINDOWS\\WININIT.INI"));
  removal.DeleteOrSchedule("C:\\APP\\B.DLL");
  EXPECT_EQ("[rename]\r\nNUL=C:\\APP\\LONGNA~1.DLL\r\nNUL=C:\\APP\\B.DLL\r\n",
            machine.Content("C:\\WINDOWS\\WININIT.INI"));
}

// A read-only file gets an "attributes" change before its delete; a read-only file in use gets its
// attributes cleared and exactly one schedule entry.
TEST_F(FileRemovalTest, AReadOnlyFileGoesOnceItsAttributesAreClearedAndIsScheduledOnlyOnce) {
  machine.AddFile("C:\\APP\\PLAIN.DLL");
  machine.AddFile("C:\\APP\\LOCKED.DLL");
  machine.MakeReadOnly("C:\\APP\\LOCKED.DLL");
  machine.AddFile("C:\\APP\\HELD.DLL", "x", true);
  machine.MakeReadOnly("C:\\APP\\HELD.DLL");
  FileRemoval removal(machine, true);
  removal.DeleteWithHelpFiles("C:\\APP\\PLAIN.DLL");
  removal.DeleteWithHelpFiles("C:\\APP\\LOCKED.DLL");
  removal.DeleteWithHelpFiles("C:\\APP\\HELD.DLL");
  EXPECT_EQ((std::vector<std::string>{"delete C:\\APP\\PLAIN.DLL", "announce delete C:\\APP\\PLAIN.DLL",
                                      "attributes C:\\APP\\LOCKED.DLL", "delete C:\\APP\\LOCKED.DLL",
                                      "announce delete C:\\APP\\LOCKED.DLL", "attributes C:\\APP\\HELD.DLL",
                                      "schedule C:\\APP\\HELD.DLL -> "}),
            machine.changes);
}

// The path matches SelfPath only when letter case is ignored; the call returns 1, sets
// OwnFileDeleted and makes no change even though scheduling is allowed.
TEST_F(FileRemovalTest, TheUninstallersOwnFileIsNoticedAndNeverScheduled) {
  machine.AddFile("C:\\APP\\UNINST.EXE", "x", true);
  EXPECT_EQ(1, FileRemoval(machine, true).DeleteOrSchedule("c:\\app\\uninst.exe"));
  EXPECT_TRUE(dellwyn::Run().OwnFileDeleted);
  EXPECT_TRUE(machine.changes.empty());
}

// "C:\APP\" is 7 characters, so the 252-x file is what the 267-character path would become if cut
// to 259 characters; the call must return 1 and leave that file untouched.
TEST_F(FileRemovalTest, APathTooLongForTheSystemIsNotCutButRefused) {
  const std::string longPath = "C:\\APP\\" + std::string(260, 'x');
  machine.AddFile("C:\\APP\\" + std::string(252, 'x'));
  EXPECT_EQ(1, FileRemoval(machine, true).DeleteOrSchedule(longPath));
  EXPECT_TRUE(machine.changes.empty());
}

// A help path and the files expected to be deleted, in order.
struct HelpCase {
  const char* path;
  std::vector<std::string> deleted;
};

class HelpFiles : public FileRemovalTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpFiles, TheViewersCompanionsGoWithAHelpFile) {
  const std::string path = GetParam().path;
  // The stem drops a four-character extension; .GID, .FTS and .TXT companions are made beside the
  // file, and .TXT is never expected to go.
  const std::string stem = path.size() > 4 ? path.substr(0, path.size() - 4) : path;
  for (const std::string& file : {path, stem + ".GID", stem + ".FTS", stem + ".TXT"}) machine.AddFile(file);
  FileRemoval(machine, false).DeleteWithHelpFiles(path);
  std::vector<std::string> deleted;
  for (const std::string& change : machine.changes) {
    // "delete " is 7 characters long, so substr(7) leaves the deleted path.
    if (change.rfind("delete ", 0) == 0) deleted.push_back(change.substr(7));
  }
  EXPECT_EQ(GetParam().deleted, deleted);
}

// The extension matches in any case, and the companions keep the stem's case; ".HLP" is shorter
// than five characters, so the fixture's stem is the whole path and only ".HLP" goes; a .DOC takes
// no companions.
INSTANTIATE_TEST_SUITE_P(Names, HelpFiles,
                         ::testing::Values(HelpCase{"C:\\APP\\GUIDE.HLP", {"C:\\APP\\GUIDE.HLP", "C:\\APP\\GUIDE.GID",
                                                                          "C:\\APP\\GUIDE.FTS"}},
                                           HelpCase{"C:\\APP\\guide.hlp", {"C:\\APP\\guide.hlp", "C:\\APP\\guide.GID",
                                                                          "C:\\APP\\guide.FTS"}},
                                           HelpCase{"A.HLP", {"A.HLP", "A.GID", "A.FTS"}},
                                           HelpCase{".HLP", {".HLP"}},
                                           HelpCase{"C:\\APP\\GUIDE.DOC", {"C:\\APP\\GUIDE.DOC"}}));

// A "*.*" record of an application directory, with a backup and true, deletes only the files
// directly in C:\APP and returns 1; the subdirectory and its file stay.
TEST_F(FileRemovalTest, AWildcardRecordOfAnApplicationDirectoryTakesItsFilesOnly) {
  machine.AddFile("C:\\APP\\A.EXE");
  machine.AddFile("C:\\APP\\B.DLL");
  machine.AddDirectory("C:\\APP\\DATA");
  machine.AddFile("C:\\APP\\DATA\\KEEP.DAT");
  EXPECT_EQ(1, FileRemoval(machine, false).RemoveLoggedFile("C:\\APP\\*.*", "C:\\BACKUP\\X", true));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\A.EXE"));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\B.DLL"));
  EXPECT_TRUE(machine.HasFile("C:\\APP\\DATA\\KEEP.DAT"));
  EXPECT_TRUE(machine.HasDirectory("C:\\APP\\DATA"));
}

TEST_F(FileRemovalTest, WildcardRecordsOfProtectedFoldersAreRefused) {
  // The desktop entry ends in a backslash while the folder tried does not; "C:\PROGRAM FILES"
  // differs in case and "C:\PROGRA~1" is the short name, so each form must still match.
  machine.protectedDirectories = {"C:\\Program Files", "C:\\Documents and Settings\\Ann\\Desktop\\"};
  machine.shortNames["C:\\Program Files"] = "C:\\PROGRA~1";
  // Each protected, system, root-less, empty and share folder is tried with every pattern; each
  // call returns 0, the canary survives and no change is made.
  for (const char* folder : {"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM32", "C:\\PROGRAM FILES", "C:\\PROGRA~1",
                             "C:\\Documents and Settings\\Ann\\Desktop", "C:", "", "\\\\server\\share"}) {
    machine.AddDirectory(folder);
    machine.AddFile(std::string(folder) + "\\CANARY.DLL");
    for (const char* pattern : {"\\*.*", "\\*.DLL", "\\CANARY.?LL"}) {
      EXPECT_EQ(0, FileRemoval(machine, true).RemoveLoggedFile(folder + std::string(pattern), "", false))
          << folder << pattern;
    }
    EXPECT_TRUE(machine.HasFile(std::string(folder) + "\\CANARY.DLL")) << folder;
  }
  EXPECT_TRUE(machine.changes.empty());
}

// The backup's content replaces the installed file, the backup is removed, the call returns 1 and
// no reboot is needed.
TEST_F(FileRemovalTest, ARecordWithABackupPutsItBack) {
  machine.AddFile("C:\\APP\\SHARED.DLL", "installed");
  machine.AddFile("C:\\APP\\BACKUP\\SHARED.DLL", "before");
  EXPECT_EQ(1, FileRemoval(machine, false).RemoveLoggedFile("C:\\APP\\SHARED.DLL", "C:\\APP\\BACKUP\\SHARED.DLL", true));
  EXPECT_EQ("before", machine.Content("C:\\APP\\SHARED.DLL"));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\BACKUP\\SHARED.DLL"));
  EXPECT_FALSE(dellwyn::Run().RebootNeeded);
}

// The target is in use, so the backup is copied beside it under the first free temporary name
// (~QRU0000.TMP is taken, so ~QRU0001.TMP) and the backup is deleted; then the target is scheduled
// for deletion before the temporary file is scheduled to be renamed onto it, and RebootNeeded is
// set.
TEST_F(FileRemovalTest, ABackupOverAFileInUseReplacesItAtTheNextStart) {
  machine.AddFile("C:\\APP\\SHARED.DLL", "installed", true);
  machine.AddFile("C:\\APP\\~QRU0000.TMP", "someone else's");
  machine.AddFile("C:\\APP\\BACKUP\\SHARED.DLL", "before");
  FileRemoval(machine, false).RestoreBackup("C:\\APP\\BACKUP\\SHARED.DLL", "C:\\APP\\SHARED.DLL");
  EXPECT_TRUE(dellwyn::Run().RebootNeeded);
  EXPECT_EQ("before", machine.Content("C:\\APP\\~QRU0001.TMP"));
  EXPECT_EQ("someone else's", machine.Content("C:\\APP\\~QRU0000.TMP"));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\BACKUP\\SHARED.DLL"));
  const std::vector<std::string> expected = {
      "copy C:\\APP\\BACKUP\\SHARED.DLL -> C:\\APP\\~QRU0001.TMP", "delete C:\\APP\\BACKUP\\SHARED.DLL",
      "announce delete C:\\APP\\BACKUP\\SHARED.DLL", "schedule C:\\APP\\SHARED.DLL -> ",
      "schedule C:\\APP\\~QRU0001.TMP -> C:\\APP\\SHARED.DLL"};
  EXPECT_EQ(expected, machine.changes);
}

// On kOtherWindows the last change is a WININIT.INI [rename] entry that maps the target's short
// name to the temporary name.
TEST_F(FileRemovalTest, OnWindows9xTheReplacementIsARenameEntry) {
  dellwyn::Run().PlatformFamily = kOtherWindows;
  machine.shortNames["C:\\APP\\Shared Lib.DLL"] = "C:\\APP\\SHARED~1.DLL";
  machine.AddFile("C:\\APP\\Shared Lib.DLL", "installed", true);
  machine.AddFile("C:\\APP\\BACKUP\\SHARED.DLL", "before");
  FileRemoval(machine, false).RestoreBackup("C:\\APP\\BACKUP\\SHARED.DLL", "C:\\APP\\Shared Lib.DLL");
  ASSERT_FALSE(machine.changes.empty());
  EXPECT_EQ("profile C:\\WINDOWS\\WININIT.INI [rename] C:\\APP\\SHARED~1.DLL=C:\\APP\\~QRU0000.TMP",
            machine.changes.back());
}

// A backup that cannot be copied leaves the installed file deleted and needs no reboot.
TEST_F(FileRemovalTest, ABackupThatCannotBeCopiedStaysAndTheFileGoes) {
  machine.AddFile("C:\\APP\\SHARED.DLL", "installed");
  FileRemoval(machine, false).RestoreBackup("C:\\APP\\BACKUP\\MISSING.DLL", "C:\\APP\\SHARED.DLL");
  EXPECT_FALSE(machine.HasFile("C:\\APP\\SHARED.DLL"));
  EXPECT_FALSE(dellwyn::Run().RebootNeeded);
}

// The counter lives in Run(), so it carries across FileRemoval objects: 0000, then 0001 while 0002
// exists, then a new object skips 0002 to 0003; 0xFFFF prints as lowercase "ffff" and the next
// name wraps to 0000, which is free because no file of that name was added.
TEST_F(FileRemovalTest, TemporaryNamesCountUpAcrossTheProcess) {
  FileRemoval removal(machine, false);
  EXPECT_EQ("C:\\APP\\~QRU0000.TMP", removal.MakeTempName("C:\\APP\\A.DLL"));
  machine.AddFile("C:\\APP\\~QRU0002.TMP");
  EXPECT_EQ("C:\\APP\\~QRU0001.TMP", removal.MakeTempName("C:\\APP\\A.DLL"));
  EXPECT_EQ("C:\\APP\\~QRU0003.TMP", FileRemoval(machine, false).MakeTempName("C:\\APP\\B.DLL"));
  dellwyn::Run().TempNameCounter = 0xFFFF;
  EXPECT_EQ("C:\\APP\\~QRUffff.TMP", removal.MakeTempName("C:\\APP\\A.DLL"));
  EXPECT_EQ("C:\\APP\\~QRU0000.TMP", removal.MakeTempName("C:\\APP\\A.DLL"));
}

// A help tree with a nested directory, a directory named with a leading dot, an empty directory, a
// user-data directory and a link.
class DirTreeTest : public FileRemovalTest {
 protected:
  void SetUp() override {
    FileRemovalTest::SetUp();
    for (const char* directory : {"C:\\APP\\HELP", "C:\\APP\\HELP\\DE", "C:\\APP\\HELP\\.hidden", "C:\\APP\\EMPTY",
                                  "C:\\USERDATA"}) {
      machine.AddDirectory(directory);
    }
    for (const char* file : {"C:\\APP\\HELP\\A.HLP", "C:\\APP\\HELP\\A.TXT", "C:\\APP\\HELP\\DE\\B.HLP",
                             "C:\\APP\\HELP\\.hidden\\C.HLP", "C:\\USERDATA\\LETTER.DOC"}) {
      machine.AddFile(file);
    }
    machine.AddLink("C:\\APP\\HELP\\LINKED");
  }
};

TEST_F(DirTreeTest, AWildcardForOneExtensionGoesDownTheTree) {
  FileRemoval(machine, false).RemoveDirTree("C:\\APP\\HELP\\*.HLP", true);
  EXPECT_FALSE(machine.HasFile("C:\\APP\\HELP\\A.HLP"));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\HELP\\DE\\B.HLP"));
  EXPECT_FALSE(machine.HasDirectory("C:\\APP\\HELP\\DE"));
  EXPECT_TRUE(machine.HasFile("C:\\APP\\HELP\\A.TXT"));
  EXPECT_TRUE(machine.HasDirectory("C:\\APP\\HELP"));
  // Names beginning with "." are not entered.
  EXPECT_TRUE(machine.HasFile("C:\\APP\\HELP\\.hidden\\C.HLP"));
}

// No change may name a path below LINKED, which shows the link was not entered.
TEST_F(DirTreeTest, ALinkIsRemovedAsAnEntryAndNotEntered) {
  FileRemoval(machine, false).RemoveDirTree("C:\\APP\\HELP", true);
  EXPECT_FALSE(machine.HasDirectory("C:\\APP\\HELP\\LINKED"));
  for (const std::string& change : machine.changes) {
    EXPECT_EQ(std::string::npos, change.find("LINKED\\")) << change;
  }
}

// With false no file is deleted, only the empty directory goes, and C:\APP stays because it still
// holds files; rfind with position 0 returns 0 only on a "delete " prefix.
TEST_F(DirTreeTest, WithoutFilesOnlyEmptyDirectoriesGo) {
  FileRemoval(machine, false).RemoveDirTree("C:\\APP", false);
  EXPECT_FALSE(machine.HasDirectory("C:\\APP\\EMPTY"));
  EXPECT_TRUE(machine.HasFile("C:\\APP\\HELP\\A.HLP"));
  EXPECT_TRUE(machine.HasDirectory("C:\\APP"));
  for (const std::string& change : machine.changes) EXPECT_NE(0u, change.rfind("delete ", 0)) << change;
}

// The protected folder is tried in other case, with a trailing backslash and with a wildcard,
// along with Windows, the root and the system directory; none is touched, not even the empty
// C:\WINDOWS\EMPTY, and setting ProgramFilesParent then refuses C:\APP too.
TEST_F(DirTreeTest, ProtectedFoldersAreNeverEmptied) {
  machine.protectedDirectories = {"C:\\USERDATA"};
  FileRemovalTest::machine.AddDirectory("C:\\WINDOWS\\EMPTY");
  FileRemoval removal(machine, true);
  for (const char* path : {"C:\\USERDATA", "c:\\userdata\\", "C:\\USERDATA\\*.DOC", "C:\\WINDOWS", "C:\\",
                           "C:\\WINDOWS\\SYSTEM32\\"}) {
    removal.RemoveDirTree(path, true);
  }
  EXPECT_TRUE(machine.HasFile("C:\\USERDATA\\LETTER.DOC"));
  EXPECT_TRUE(machine.HasDirectory("C:\\WINDOWS\\EMPTY"));
  EXPECT_TRUE(machine.changes.empty());
  dellwyn::Run().ProgramFilesParent = "C:\\APP";
  FileRemoval(machine, true).RemoveDirTree("C:\\APP", true);
  EXPECT_TRUE(machine.changes.empty());
}

}  // namespace
}  // namespace dellwyn
