// Removing files and directories against a fake file system: what is deleted, what is
// scheduled for the next start of Windows, what is refused, and what stays.
#include "engine/files/core/file_removal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "collected_journal.h"
#include "fake_file_machine.h"
#include "test_run_settings.h"

namespace dellwyn {
namespace {

// Each test starts on a fake machine with C:\, the Windows and system directories and C:\APP, NT
// facts whose own file is C:\APP\UNINST.EXE, and one outcome that every removal of the test writes
// into.
class FileRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TheUninstallersOwnFileIsNoticedAndNeverScheduled matches its path against this one, letter
    // case aside.
    facts.selfPath = "C:\\APP\\UNINST.EXE";
    machine.AddDirectory("C:\\");
    machine.AddDirectory("C:\\WINDOWS");
    machine.AddDirectory("C:\\WINDOWS\\SYSTEM32");
    machine.AddDirectory("C:\\APP");
  }
  // A removal over `on` with the fixture's facts, into its outcome.
  FileRemoval Removal(FileMachine& on, bool deleteInUse) { return FileRemoval(on, facts, outcome, deleteInUse); }

  // What the shell was told, in order.
  std::vector<std::string> Announcements() const {
    // rfind with a start of 0 only matches at the front, so this keeps the changes that begin with
    // "announce ".
    std::vector<std::string> told;
    for (const std::string& change : machine.changes) {
      if (change.rfind("announce ", 0) == 0) told.push_back(change);
    }
    return told;
  }

  FakeFileMachine machine;
  // A test may change these facts between removals; each Removal call builds a new removal from
  // them as they then are.
  SystemFacts facts = NtFacts();
  WorkOutcome outcome;
};

// With the new shell the deleted file's folder is announced as changed; with it off only the
// deletion is made.
TEST_F(FileRemovalTest, AFileNotInUseIsDeletedAndItsDirectoryAnnounced) {
  machine.AddFile("C:\\APP\\A.EXE");
  EXPECT_EQ(0, Removal(machine, false).DeleteOrSchedule("C:\\APP\\A.EXE"));
  // The temporary removal has ended by this line, and its announcement is already among the
  // changes.
  EXPECT_EQ((std::vector<std::string>{"delete C:\\APP\\A.EXE", "announce changed C:\\APP"}), machine.changes);
  facts.platform.newShell = false;
  machine.AddFile("C:\\APP\\B.EXE");
  machine.changes.clear();
  EXPECT_EQ(0, Removal(machine, false).DeleteOrSchedule("C:\\APP\\B.EXE"));
  EXPECT_EQ((std::vector<std::string>{"delete C:\\APP\\B.EXE"}), machine.changes);
}

// The shell hears of each directory once, when the removal ends, however many files went
// from it; a directory that went itself is announced as removed (once the removal is done with
// the folder that held it), and nothing else about it.
TEST_F(FileRemovalTest, TheShellIsToldOnceOfEachDirectoryWhoseFilesWent) {
  // GONE loses its one file and then goes itself; SUB loses two files and gains nothing to
  // announce for the missing third.
  machine.AddDirectory("C:\\APP\\SUB");
  machine.AddDirectory("C:\\APP\\GONE");
  for (const char* file : {"C:\\APP\\A.EXE", "C:\\APP\\B.DLL", "C:\\APP\\SUB\\C.DAT", "C:\\APP\\SUB\\D.DAT",
                           "C:\\APP\\GONE\\E.DAT"}) {
    machine.AddFile(file);
  }
  // The third argument marks the file as in use; with deletion in use off it stays and changes no
  // directory.
  machine.AddFile("C:\\APP\\HELD.DLL", "x", true);
  {
    FileRemoval removal(machine, facts, outcome, false);
    for (const char* file : {"C:\\APP\\A.EXE", "C:\\APP\\SUB\\C.DAT", "C:\\APP\\GONE\\E.DAT", "C:\\APP\\B.DLL",
                             "C:\\APP\\SUB\\D.DAT", "C:\\APP\\SUB\\MISSING.DAT", "C:\\APP\\HELD.DLL"}) {
      removal.DeleteWithHelpFiles(file);
    }
    // E.DAT's deletion left GONE empty, so its removal succeeds.
    EXPECT_EQ(0, removal.RemoveEmptyDir("C:\\APP\\GONE"));
    // Nothing is told while the removal runs; the deletions and the rmdir only collect
    // directories.
    EXPECT_EQ(std::vector<std::string>{}, Announcements());
    removal.AnnounceChangedDirectories();
    // The removed directory comes first, then each changed directory once and in path order;
    // APP\GONE lost a file but is not announced as changed.
    EXPECT_EQ((std::vector<std::string>{"announce rmdir C:\\APP\\GONE", "announce changed C:\\APP",
                                        "announce changed C:\\APP\\SUB"}),
              Announcements());
    // Told once: nothing is left for the end.
    machine.changes.clear();
  }
  // The removal's end adds nothing, as AnnounceChangedDirectories already emptied what it held.
  EXPECT_EQ(std::vector<std::string>{}, Announcements());

  // A file missing or kept changes nothing to announce; without the new shell nothing is told.
  machine.AddFile("C:\\APP\\SUB\\F.DAT");
  // Each removal below is a temporary that ends, and so would announce, at the end of its line.
  facts.platform.newShell = false;
  Removal(machine, false).DeleteWithHelpFiles("C:\\APP\\SUB\\F.DAT");
  Removal(machine, false).DeleteWithHelpFiles("C:\\APP\\HELD.DLL");
  facts.platform.newShell = true;
  Removal(machine, false).DeleteWithHelpFiles("C:\\APP\\SUB\\MISSING.DAT");
  Removal(machine, false).DeleteWithHelpFiles("C:\\APP\\HELD.DLL");
  EXPECT_EQ(std::vector<std::string>{}, Announcements());
}

// Folders of one parent are announced one by one up to a handful; past that the parent is
// told once that it changed, and a parent that goes itself is announced alone.
TEST_F(FileRemovalTest, ManyFoldersOfOneParentAreAnnouncedAsTheParentsChange) {
  // How many empty folders C:\APP\DATA holds, whether DATA is then removed in the same removal,
  // and the announcements expected.
  struct Case {
    int folders;
    bool parentGoes;
    std::vector<std::string> told;
  };
  // Eight folders are still announced one by one, nine already as one change of DATA: the cut lies
  // between eight and nine.
  const std::vector<Case> cases = {
      {2, false, {"announce rmdir C:\\APP\\DATA\\D0", "announce rmdir C:\\APP\\DATA\\D1"}},
      {8, false, {}},  // filled in below: eight removals, eight announcements
      {9, false, {"announce changed C:\\APP\\DATA"}},
      {30, false, {"announce changed C:\\APP\\DATA"}},
      {30, true, {"announce rmdir C:\\APP\\DATA"}},
      {2, true, {"announce rmdir C:\\APP\\DATA\\D0", "announce rmdir C:\\APP\\DATA\\D1",
                 "announce rmdir C:\\APP\\DATA"}},
  };
  // `c` is a copy, so the eight-folder case can fill in its expectation without touching the
  // table.
  for (Case c : cases) {
    if (c.folders == 8) {
      for (int i = 0; i < 8; ++i) c.told.push_back("announce rmdir C:\\APP\\DATA\\D" + std::to_string(i));
    }
    machine.changes.clear();
    // DATA is gone after every case, either within it or by the removal after it, so each case
    // adds it afresh.
    machine.AddDirectory("C:\\APP\\DATA");
    for (int i = 0; i < c.folders; ++i) machine.AddDirectory("C:\\APP\\DATA\\D" + std::to_string(i));
    {
      FileRemoval removal(machine, facts, outcome, false);
      for (int i = 0; i < c.folders; ++i) EXPECT_EQ(0, removal.RemoveEmptyDir("C:\\APP\\DATA\\D" + std::to_string(i)));
      if (c.parentGoes) {
        EXPECT_EQ(0, removal.RemoveEmptyDir("C:\\APP\\DATA"));
      }
    }
    EXPECT_EQ(c.told, Announcements()) << c.folders << " folders, the parent " << (c.parentGoes ? "goes" : "stays");
    // DATA is removed here by a removal of its own, so the next case starts without it; the
    // changes it makes are cleared at the top of the loop.
    if (!c.parentGoes) {
      machine.changes.clear();
      FileRemoval(machine, facts, outcome, false).RemoveEmptyDir("C:\\APP\\DATA");
    }
  }
}

// The return value is 1 both times, as the file is still there; only the removal allowed to delete
// files in use schedules it.
TEST_F(FileRemovalTest, AFileInUseIsScheduledOnlyWhenTheLogAllowsIt) {
  machine.AddFile("C:\\APP\\A.DLL", "x", true);
  EXPECT_EQ(1, Removal(machine, false).DeleteOrSchedule("C:\\APP\\A.DLL"));
  EXPECT_TRUE(machine.changes.empty());
  EXPECT_EQ(1, Removal(machine, true).DeleteOrSchedule("C:\\APP\\A.DLL"));
  // An empty target after the arrow is a deletion at the next start, and scheduling it alone does
  // not ask for a restart.
  EXPECT_EQ((std::vector<std::string>{"schedule C:\\APP\\A.DLL -> "}), machine.changes);
  EXPECT_FALSE(outcome.restartRequested);
}

TEST_F(FileRemovalTest, OnWindows9xTheDeletionIsALineOfWininitInShortForm) {
  // kOtherWindows takes the WININIT.INI route; the fake maps the long name to its short form.
  facts.platform.family = kOtherWindows;
  machine.shortNames["C:\\APP\\Long Name.DLL"] = "C:\\APP\\LONGNA~1.DLL";
  machine.AddFile("C:\\APP\\Long Name.DLL", "x", true);
  machine.AddFile("C:\\APP\\B.DLL", "x", true);
  FileRemoval removal(machine, facts, outcome, true);
  removal.DeleteOrSchedule("C:\\APP\\Long Name.DLL");
  // The first entry writes the [rename] section with the short name; the second, into a file that
  // now exists, adds just its line.
  EXPECT_EQ("[rename]\r\nNUL=C:\\APP\\LONGNA~1.DLL\r\n", machine.Content("C:\\WINDOWS\\WININIT.INI"));
  removal.DeleteOrSchedule("C:\\APP\\B.DLL");
  EXPECT_EQ("[rename]\r\nNUL=C:\\APP\\LONGNA~1.DLL\r\nNUL=C:\\APP\\B.DLL\r\n",
            machine.Content("C:\\WINDOWS\\WININIT.INI"));
}

// PLAIN goes at once; LOCKED has its attributes cleared before it is deleted; HELD, read-only and
// in use, has its attributes cleared and is then scheduled once, with no second attempt listed.
TEST_F(FileRemovalTest, AReadOnlyFileGoesOnceItsAttributesAreClearedAndIsScheduledOnlyOnce) {
  machine.AddFile("C:\\APP\\PLAIN.DLL");
  machine.AddFile("C:\\APP\\LOCKED.DLL");
  machine.MakeReadOnly("C:\\APP\\LOCKED.DLL");
  machine.AddFile("C:\\APP\\HELD.DLL", "x", true);
  machine.MakeReadOnly("C:\\APP\\HELD.DLL");
  FileRemoval removal(machine, facts, outcome, true);
  removal.DeleteWithHelpFiles("C:\\APP\\PLAIN.DLL");
  removal.DeleteWithHelpFiles("C:\\APP\\LOCKED.DLL");
  removal.DeleteWithHelpFiles("C:\\APP\\HELD.DLL");
  EXPECT_EQ((std::vector<std::string>{"delete C:\\APP\\PLAIN.DLL", "attributes C:\\APP\\LOCKED.DLL",
                                      "delete C:\\APP\\LOCKED.DLL", "attributes C:\\APP\\HELD.DLL",
                                      "schedule C:\\APP\\HELD.DLL -> "}),
            machine.changes);
}

TEST_F(FileRemovalTest, TheUninstallersOwnFileIsNoticedAndNeverScheduled) {
  machine.AddFile("C:\\APP\\UNINST.EXE", "x", true);
  // Given in lower case, the own file is still recognised: ownFileDeleted is set and nothing is
  // deleted or scheduled, even with deletion in use allowed.
  EXPECT_EQ(1, Removal(machine, true).DeleteOrSchedule("c:\\app\\uninst.exe"));
  EXPECT_TRUE(outcome.ownFileDeleted);
  EXPECT_TRUE(machine.changes.empty());
}

TEST_F(FileRemovalTest, APathTooLongForTheSystemIsNotCutButRefused) {
  // "C:\APP\" and 260 letters make 267 characters; the file below is "C:\APP\" and 252 letters,
  // 259 characters, exactly the first 259 of the long path. A removal that cut the path to the
  // system's limit would reach that file, and the test expects it untouched.
  const std::string longPath = "C:\\APP\\" + std::string(260, 'x');
  machine.AddFile("C:\\APP\\" + std::string(252, 'x'));
  EXPECT_EQ(1, Removal(machine, true).DeleteOrSchedule(longPath));
  EXPECT_TRUE(machine.changes.empty());
}

// What becomes of one logged file (not the uninstaller's own) when the log allows deletions
// at the next start.
struct SingleFileCase {
  // A readable label, how the fake machine is set up for C:\APP\LOGGED.DLL, and whether the path
  // should be gone and whether it should be scheduled.
  const char* name;
  std::function<void(FakeFileMachine&)> layOut;
  bool gone;
  bool scheduled;
};

// gtest prints a parameter through PrintTo, so failures name the case by its label.
void PrintTo(const SingleFileCase& c, std::ostream* out) { *out << c.name; }

class SingleFiles : public FileRemovalTest, public ::testing::WithParamInterface<SingleFileCase> {};

// The removal may delete files in use and has no backup; RemoveLoggedFile gives 1 in every case,
// and CANARY.DLL beside the logged path must stay and appear in no change.
TEST_P(SingleFiles, OnlyAFileInUseIsLeftForTheNextStart) {
  const SingleFileCase& c = GetParam();
  const std::string path = "C:\\APP\\LOGGED.DLL";
  machine.AddFile("C:\\APP\\CANARY.DLL");
  c.layOut(machine);
  // Taken before the removal so that a directory under the logged name is shown to stay one.
  const bool directory = machine.HasDirectory(path);
  EXPECT_EQ(1, Removal(machine, true).RemoveLoggedFile(path, "", false)) << c.name;
  EXPECT_EQ(c.gone, !machine.FileExists(path)) << c.name;
  // Scheduled means the exact entry for deleting this path at the next start.
  const bool scheduled =
      std::find(machine.changes.begin(), machine.changes.end(), "schedule " + path + " -> ") != machine.changes.end();
  EXPECT_EQ(c.scheduled, scheduled) << c.name;
  EXPECT_EQ(directory, machine.HasDirectory(path)) << c.name;
  EXPECT_TRUE(machine.HasFile("C:\\APP\\CANARY.DLL")) << c.name;
  for (const std::string& change : machine.changes) EXPECT_EQ(std::string::npos, change.find("CANARY")) << c.name;
}

// The labels hold spaces and hyphens, which gtest test names may not, so the cases are named by
// their index.
INSTANTIATE_TEST_SUITE_P(
    Files, SingleFiles,
    ::testing::Values(
        SingleFileCase{"free", [](FakeFileMachine& m) { m.AddFile("C:\\APP\\LOGGED.DLL"); }, true, false},
        SingleFileCase{"read-only", [](FakeFileMachine& m) {
                         m.AddFile("C:\\APP\\LOGGED.DLL");
                         m.MakeReadOnly("C:\\APP\\LOGGED.DLL");
                       }, true, false},
        SingleFileCase{"in use", [](FakeFileMachine& m) { m.AddFile("C:\\APP\\LOGGED.DLL", "x", true); }, false, true},
        SingleFileCase{"missing", [](FakeFileMachine&) {}, true, false},
        SingleFileCase{"access denied", [](FakeFileMachine& m) {
                         m.AddFile("C:\\APP\\LOGGED.DLL");
                         m.DenyDeletion("C:\\APP\\LOGGED.DLL");
                       }, false, false},
        SingleFileCase{"a directory", [](FakeFileMachine& m) {
                         m.AddDirectory("C:\\APP\\LOGGED.DLL");
                         m.AddFile("C:\\APP\\LOGGED.DLL\\INSIDE.TXT");
                       }, false, false},
        SingleFileCase{"an empty directory", [](FakeFileMachine& m) { m.AddDirectory("C:\\APP\\LOGGED.DLL"); },
                       false, false}),
    [](const ::testing::TestParamInfo<SingleFileCase>& info) { return "Case" + std::to_string(info.index); });

// A directory named as a file, with or without its trailing backslash, is neither deleted nor
// scheduled nor has its attributes cleared.
TEST_F(FileRemovalTest, ADirectoryNamedAsAFileKeepsItsAttributesAndContents) {
  machine.AddDirectory("C:\\APP\\DATA");
  machine.AddFile("C:\\APP\\DATA\\KEEP.DAT");
  FileRemoval removal(machine, facts, outcome, true);
  EXPECT_EQ(1, removal.DeleteOrSchedule("C:\\APP\\DATA"));
  removal.DeleteWithHelpFiles("C:\\APP\\DATA\\");
  EXPECT_TRUE(machine.HasFile("C:\\APP\\DATA\\KEEP.DAT"));
  EXPECT_TRUE(machine.changes.empty());
}

struct HelpCase {
  const char* path;
  // The deletions expected, in order.
  std::vector<std::string> deleted;
};

class HelpFiles : public FileRemovalTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpFiles, TheViewersCompanionsGoWithAHelpFile) {
  const std::string path = GetParam().path;
  // The stem drops the last four characters, the extension with its dot; ".HLP" is only four long,
  // so its stem is the whole name and the companions made are ".HLP.GID" and the like.
  const std::string stem = path.size() > 4 ? path.substr(0, path.size() - 4) : path;
  // A .TXT beside the help file is made too but is never among the deletions expected.
  for (const std::string& file : {path, stem + ".GID", stem + ".FTS", stem + ".TXT"}) machine.AddFile(file);
  Removal(machine, false).DeleteWithHelpFiles(path);
  std::vector<std::string> deleted;
  for (const std::string& change : machine.changes) {
    // Seven characters is the length of "delete ", leaving the path.
    if (change.rfind("delete ", 0) == 0) deleted.push_back(change.substr(7));
  }
  EXPECT_EQ(GetParam().deleted, deleted);
}

INSTANTIATE_TEST_SUITE_P(Names, HelpFiles,
                         ::testing::Values(HelpCase{"C:\\APP\\GUIDE.HLP", {"C:\\APP\\GUIDE.HLP", "C:\\APP\\GUIDE.GID",
                                                                          "C:\\APP\\GUIDE.FTS"}},
                                           HelpCase{"C:\\APP\\guide.hlp", {"C:\\APP\\guide.hlp", "C:\\APP\\guide.GID",
                                                                          "C:\\APP\\guide.FTS"}},
                                           HelpCase{"A.HLP", {"A.HLP", "A.GID", "A.FTS"}},
                                           HelpCase{".HLP", {".HLP"}},
                                           HelpCase{"C:\\APP\\GUIDE.DOC", {"C:\\APP\\GUIDE.DOC"}}));

// The wildcard takes the files directly in C:\APP; the subdirectory and the file inside it stay.
TEST_F(FileRemovalTest, AWildcardRecordOfAnApplicationDirectoryTakesItsFilesOnly) {
  machine.AddFile("C:\\APP\\A.EXE");
  machine.AddFile("C:\\APP\\B.DLL");
  machine.AddDirectory("C:\\APP\\DATA");
  machine.AddFile("C:\\APP\\DATA\\KEEP.DAT");
  EXPECT_EQ(1, Removal(machine, false).RemoveLoggedFile("C:\\APP\\*.*", "C:\\BACKUP\\X", true));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\A.EXE"));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\B.DLL"));
  EXPECT_TRUE(machine.HasFile("C:\\APP\\DATA\\KEEP.DAT"));
  EXPECT_TRUE(machine.HasDirectory("C:\\APP\\DATA"));
}

TEST_F(FileRemovalTest, WildcardRecordsOfProtectedFoldersAreRefused) {
  // One protected folder is listed with a trailing backslash and one is reached through its short
  // name; the Windows and system directories are refused without being listed here.
  machine.protectedDirectories = {"C:\\Program Files", "C:\\Documents and Settings\\Ann\\Desktop\\"};
  machine.shortNames["C:\\Program Files"] = "C:\\PROGRA~1";
  machine.AddDirectory("C:\\Program Files");
  machine.SameAs("C:\\PROGRA~1", "C:\\Program Files");
  for (const char* folder : {"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM32", "C:\\PROGRAM FILES", "C:\\PROGRA~1",
                             "C:\\Documents and Settings\\Ann\\Desktop", "C:", "", "\\\\server\\share"}) {
    machine.AddDirectory(folder);
    machine.AddFile(std::string(folder) + "\\CANARY.DLL");
    for (const char* pattern : {"\\*.*", "\\*.DLL", "\\CANARY.?LL"}) {
      // Each pattern is refused with a 0 and its canary stays; no change of any kind may be made.
      EXPECT_EQ(0, Removal(machine, true).RemoveLoggedFile(folder + std::string(pattern), "", false))
          << folder << pattern;
    }
    EXPECT_TRUE(machine.HasFile(std::string(folder) + "\\CANARY.DLL")) << folder;
  }
  EXPECT_TRUE(machine.changes.empty());
}

// The installed file is written over with the backup, the backup then deleted and its folder
// announced as changed; no restart is needed.
TEST_F(FileRemovalTest, ARecordWithABackupPutsItBack) {
  machine.AddFile("C:\\APP\\SHARED.DLL", "installed");
  machine.AddFile("C:\\APP\\BACKUP\\SHARED.DLL", "before");
  machine.AddDirectory("C:\\APP\\BACKUP");
  EXPECT_EQ(1, Removal(machine, false)
                   .RemoveLoggedFile("C:\\APP\\SHARED.DLL", "C:\\APP\\BACKUP\\SHARED.DLL", true));
  EXPECT_EQ("before", machine.Content("C:\\APP\\SHARED.DLL"));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\BACKUP\\SHARED.DLL"));
  EXPECT_FALSE(outcome.restartRequested);
  // Written over, never deleted first.
  EXPECT_EQ((std::vector<std::string>{"copy C:\\APP\\BACKUP\\SHARED.DLL -> C:\\APP\\SHARED.DLL",
                                      "delete C:\\APP\\BACKUP\\SHARED.DLL", "announce changed C:\\APP\\BACKUP"}),
            machine.changes);
}

// The restore clears the read-only attribute and reports success.
TEST_F(FileRemovalTest, AReadOnlyInstalledFileIsWrittenOverOnceItsAttributesAreCleared) {
  machine.AddFile("C:\\APP\\SHARED.DLL", "installed");
  machine.MakeReadOnly("C:\\APP\\SHARED.DLL");
  machine.AddFile("C:\\APP\\SHARED.BAK", "before");
  EXPECT_TRUE(Removal(machine, false).RestoreBackup("C:\\APP\\SHARED.BAK", "C:\\APP\\SHARED.DLL"));
  EXPECT_EQ("before", machine.Content("C:\\APP\\SHARED.DLL"));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\SHARED.BAK"));
  EXPECT_FALSE(outcome.restartRequested);
}

// The restored help file replaces the installed one, and the index and full-text files beside it
// go.
TEST_F(FileRemovalTest, ARestoredHelpFileLosesTheViewersCompanionsOfTheReplacedOne) {
  for (const char* file : {"C:\\APP\\GUIDE.HLP", "C:\\APP\\GUIDE.GID", "C:\\APP\\GUIDE.FTS"}) machine.AddFile(file);
  machine.AddFile("C:\\APP\\GUIDE.BAK", "before");
  Removal(machine, false).RemoveLoggedFile("C:\\APP\\GUIDE.HLP", "C:\\APP\\GUIDE.BAK", true);
  EXPECT_EQ("before", machine.Content("C:\\APP\\GUIDE.HLP"));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\GUIDE.GID"));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\GUIDE.FTS"));
}

// The installed file C:\APP\SHARED.DLL ("installed") and what a log may name as its backup.
struct RefusedBackupCase {
  const char* name;
  const char* backup;
  const char* installed;
  // The text expected in the journal line, either kRefused or "failed".
  const char* noted;  // the outcome in the action log
};

constexpr char kRefused[] = "refused as protected";

void PrintTo(const RefusedBackupCase& c, std::ostream* out) { *out << c.name; }

// A fixture whose machine holds a file or folder for every backup the cases name, each with
// content the test checks afterwards, and whose notes go to `journal`.
class RefusedBackups : public FileRemovalTest, public ::testing::WithParamInterface<RefusedBackupCase> {
 protected:
  void SetUp() override {
    FileRemovalTest::SetUp();
    machine.AddFile("C:\\APP\\SHARED.DLL", "installed");
    machine.AddDirectory("C:\\APP\\BACKUP.DIR");
    machine.AddFile("C:\\APP\\BACKUP.DIR\\CANARY.TXT", "canary");
    machine.AddDirectory("C:\\APP\\PLUGINS");
    machine.AddFile("C:\\APP\\PLUGINS\\CANARY.TXT", "canary");
    machine.AddFile("C:\\WINDOWS\\SYSTEM32\\KERNEL32.DLL", "system");
    machine.AddFile("C:\\WINDOWS\\WIN.INI", "system");
    machine.AddFile("C:\\OWN.BAK", "root");
    machine.AddFile("C:\\APP\\GOOD.BAK", "before");
    // The fake resolves "C:\APP\.." to C:\, so the case spelled through ".." reaches the system
    // directory.
    machine.SameAs("C:\\APP\\..", "C:\\");
    machine.notes = &journal;
  }
  // Every Note the machine gets is collected here with "files" in front.
  testing::CollectedJournal journal{"files"};
};

// Whatever the backup, RestoreBackup gives false, every file keeps its content, nothing is changed
// or asks for a restart, and the journal has exactly one line naming the restore and saying that
// the installed file stays.
TEST_P(RefusedBackups, TheInstalledFileStaysAndNothingIsDeleted) {
  const RefusedBackupCase& c = GetParam();
  EXPECT_FALSE(Removal(machine, true).RestoreBackup(c.backup, c.installed)) << c.name;
  EXPECT_EQ("installed", machine.Content("C:\\APP\\SHARED.DLL")) << c.name;
  EXPECT_TRUE(machine.HasDirectory("C:\\APP\\BACKUP.DIR")) << c.name;
  EXPECT_TRUE(machine.HasDirectory("C:\\APP\\PLUGINS")) << c.name;
  for (const char* canary : {"C:\\APP\\BACKUP.DIR\\CANARY.TXT", "C:\\APP\\PLUGINS\\CANARY.TXT"}) {
    EXPECT_EQ("canary", machine.Content(canary)) << c.name << ": " << canary;
  }
  EXPECT_EQ("system", machine.Content("C:\\WINDOWS\\SYSTEM32\\KERNEL32.DLL")) << c.name;
  EXPECT_EQ("system", machine.Content("C:\\WINDOWS\\WIN.INI")) << c.name;
  EXPECT_EQ("root", machine.Content("C:\\OWN.BAK")) << c.name;
  EXPECT_EQ("before", machine.Content("C:\\APP\\GOOD.BAK")) << c.name;
  // gtest streams the message only when the check fails, so front() is taken only when there is a
  // change to show.
  EXPECT_TRUE(machine.changes.empty()) << c.name << ": " << machine.changes.front();
  EXPECT_FALSE(outcome.restartRequested) << c.name;
  ASSERT_EQ(1u, journal.lines.size()) << c.name;
  EXPECT_EQ(0u, journal.lines[0].find(std::string("files | restore from backup | ") + c.backup + " -> ")) << c.name;
  EXPECT_NE(std::string::npos, journal.lines[0].find(std::string(" | ") + c.noted + ": ")) << journal.lines[0];
  EXPECT_NE(std::string::npos, journal.lines[0].find("; the installed file stays")) << journal.lines[0];
}

// A missing backup is noted as failed, every other case as refused: a directory, a file of the
// Windows or system directory (also through ".."), a file in a drive's root, the installed file
// itself in other letter case, and an installed path that is a directory.
INSTANTIATE_TEST_SUITE_P(
    Backups, RefusedBackups,
    ::testing::Values(
        RefusedBackupCase{"missing", "C:\\APP\\BACKUP\\MISSING.DLL", "C:\\APP\\SHARED.DLL", "failed"},
        RefusedBackupCase{"a directory", "C:\\APP\\BACKUP.DIR", "C:\\APP\\SHARED.DLL", kRefused},
        RefusedBackupCase{"a directory with a trailing backslash", "C:\\APP\\BACKUP.DIR\\", "C:\\APP\\SHARED.DLL",
                          kRefused},
        RefusedBackupCase{"a file of the system directory", "C:\\WINDOWS\\SYSTEM32\\KERNEL32.DLL",
                          "C:\\APP\\SHARED.DLL", kRefused},
        RefusedBackupCase{"a file of the Windows directory", "C:\\WINDOWS\\WIN.INI", "C:\\APP\\SHARED.DLL", kRefused},
        RefusedBackupCase{"the system directory spelled through ..",
                          "C:\\APP\\..\\WINDOWS\\SYSTEM32\\KERNEL32.DLL", "C:\\APP\\SHARED.DLL", kRefused},
        RefusedBackupCase{"a file in a drive's root", "C:\\OWN.BAK", "C:\\APP\\SHARED.DLL", kRefused},
        RefusedBackupCase{"the installed file itself", "C:\\APP\\SHARED.DLL", "c:\\app\\shared.dll", kRefused},
        RefusedBackupCase{"over a directory", "C:\\APP\\GOOD.BAK", "C:\\APP\\PLUGINS", kRefused}),
    [](const ::testing::TestParamInfo<RefusedBackupCase>& info) { return "Case" + std::to_string(info.index); });

// The installed file is in use, so the backup is copied to a temporary name beside it, the
// installed file is scheduled for deletion, the copy scheduled to move over it, the backup
// deleted, and a restart asked for.
TEST_F(FileRemovalTest, ABackupOverAFileInUseReplacesItAtTheNextStartAndGoesOnlyThen) {
  machine.AddFile("C:\\APP\\SHARED.DLL", "installed", true);
  // This name is taken, so the copy goes to ~QRU0001.TMP and the other file keeps its content.
  machine.AddFile("C:\\APP\\~QRU0000.TMP", "someone else's");
  machine.AddFile("C:\\APP\\BACKUP\\SHARED.DLL", "before");
  machine.AddDirectory("C:\\APP\\BACKUP");
  EXPECT_TRUE(Removal(machine, false).RestoreBackup("C:\\APP\\BACKUP\\SHARED.DLL", "C:\\APP\\SHARED.DLL"));
  EXPECT_TRUE(outcome.restartRequested);
  EXPECT_EQ("installed", machine.Content("C:\\APP\\SHARED.DLL"));
  EXPECT_EQ("before", machine.Content("C:\\APP\\~QRU0001.TMP"));
  EXPECT_EQ("someone else's", machine.Content("C:\\APP\\~QRU0000.TMP"));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\BACKUP\\SHARED.DLL"));
  // The order matters: the deletion is scheduled before the move that takes its name.
  const std::vector<std::string> expected = {
      "copy C:\\APP\\BACKUP\\SHARED.DLL -> C:\\APP\\~QRU0001.TMP", "schedule C:\\APP\\SHARED.DLL -> ",
      "schedule C:\\APP\\~QRU0001.TMP -> C:\\APP\\SHARED.DLL", "delete C:\\APP\\BACKUP\\SHARED.DLL",
      "announce changed C:\\APP\\BACKUP"};
  EXPECT_EQ(expected, machine.changes);
}

TEST_F(FileRemovalTest, ABackupStaysWhenEitherMoveAtTheNextStartCannotBeScheduled) {
  // Either scheduled move, the installed file's deletion or the copy's move, is refused in turn;
  // the backup and the installed file stay, and the fixture's one outcome must still have no
  // restart asked for after both.
  for (const char* refused : {"C:\\APP\\SHARED.DLL", "C:\\APP\\~QRU0000.TMP"}) {
    // A new machine for each refusal, so nothing of the first round is seen in the second.
    FakeFileMachine fresh;
    fresh.AddDirectory("C:\\APP");
    fresh.AddFile("C:\\APP\\SHARED.DLL", "installed", true);
    fresh.AddFile("C:\\APP\\SHARED.BAK", "before");
    // The fake refuses any move at the next start from this path.
    fresh.unschedulable.insert(refused);
    EXPECT_FALSE(Removal(fresh, true).RestoreBackup("C:\\APP\\SHARED.BAK", "C:\\APP\\SHARED.DLL")) << refused;
    EXPECT_EQ("before", fresh.Content("C:\\APP\\SHARED.BAK")) << refused;
    EXPECT_EQ("installed", fresh.Content("C:\\APP\\SHARED.DLL")) << refused;
    EXPECT_FALSE(outcome.restartRequested) << refused;
    for (const std::string& change : fresh.changes) EXPECT_NE("delete C:\\APP\\SHARED.BAK", change) << refused;
  }
  // With nothing scheduled the temporary copy is of no use and goes again.
  FakeFileMachine first;
  first.AddDirectory("C:\\APP");
  first.AddFile("C:\\APP\\SHARED.DLL", "installed", true);
  first.AddFile("C:\\APP\\SHARED.BAK", "before");
  first.unschedulable.insert("C:\\APP\\SHARED.DLL");
  Removal(first, true).RestoreBackup("C:\\APP\\SHARED.BAK", "C:\\APP\\SHARED.DLL");
  EXPECT_FALSE(first.HasFile("C:\\APP\\~QRU0000.TMP"));
}

// A machine where someone else takes the first temporary name between the look for a free
// name and the copy to it.
class RacedFileMachine : public FakeFileMachine {
 public:
  // The first copy to a new name finds its target made just before it, by someone else.
  NewFileCopy CopyToNewFile(const std::string& from, const std::string& to) override {
    if (!raced) {
      raced = true;
      AddFile(to, "made meanwhile");
    }
    return FakeFileMachine::CopyToNewFile(from, to);
  }
  bool raced = false;
};

// The restore moves on to ~QRU0001.TMP; the file made meanwhile keeps its content, and the third
// change schedules the move from the new name.
TEST_F(FileRemovalTest, ATemporaryNameTakenMeanwhileIsNeverWrittenOver) {
  RacedFileMachine raced;
  raced.AddDirectory("C:\\APP");
  raced.AddFile("C:\\APP\\SHARED.DLL", "installed", true);
  raced.AddFile("C:\\APP\\SHARED.BAK", "before");
  EXPECT_TRUE(Removal(raced, false).RestoreBackup("C:\\APP\\SHARED.BAK", "C:\\APP\\SHARED.DLL"));
  EXPECT_EQ("made meanwhile", raced.Content("C:\\APP\\~QRU0000.TMP"));
  EXPECT_EQ("before", raced.Content("C:\\APP\\~QRU0001.TMP"));
  EXPECT_EQ("schedule C:\\APP\\~QRU0001.TMP -> C:\\APP\\SHARED.DLL", raced.changes.at(2));
}

TEST_F(FileRemovalTest, OnWindows9xTheReplacementIsARenameEntry) {
  // On Windows 9x the move over the file in use is a [rename] entry of WININIT.INI, keyed by the
  // short name of the installed file, with the temporary copy as its value.
  facts.platform.family = kOtherWindows;
  machine.shortNames["C:\\APP\\Shared Lib.DLL"] = "C:\\APP\\SHARED~1.DLL";
  machine.AddFile("C:\\APP\\Shared Lib.DLL", "installed", true);
  machine.AddFile("C:\\APP\\BACKUP\\SHARED.DLL", "before");
  machine.AddDirectory("C:\\APP\\BACKUP");
  Removal(machine, false).RestoreBackup("C:\\APP\\BACKUP\\SHARED.DLL", "C:\\APP\\Shared Lib.DLL");
  ASSERT_GE(machine.changes.size(), 2u);
  EXPECT_EQ("profile C:\\WINDOWS\\WININIT.INI [rename] C:\\APP\\SHARED~1.DLL=C:\\APP\\~QRU0000.TMP",
            machine.changes[1]);
  EXPECT_EQ("delete C:\\APP\\BACKUP\\SHARED.DLL", machine.changes[2]);
}

// The backup is missing, so the installed file stays even though deletion in use is allowed, and
// nothing is changed.
TEST_F(FileRemovalTest, ARollbackWhoseBackupIsMissingKeepsTheInstalledFile) {
  machine.AddFile("C:\\APP\\SHARED.DLL", "installed");
  EXPECT_EQ(1, Removal(machine, true)
                   .RemoveLoggedFile("C:\\APP\\SHARED.DLL", "C:\\APP\\BACKUP\\MISSING.DLL", true));
  EXPECT_EQ("installed", machine.Content("C:\\APP\\SHARED.DLL"));
  EXPECT_TRUE(machine.changes.empty());
  EXPECT_FALSE(outcome.restartRequested);
}

// A machine on which no copy to a new name can be made (the disk is full, say).
class NoNewCopies : public FakeFileMachine {
 public:
  // Every copy to a new name fails, whatever the paths.
  NewFileCopy CopyToNewFile(const std::string&, const std::string&) override { return NewFileCopy::kFailed; }
};

// With no temporary copy, nothing is scheduled, the backup is not deleted and RestoreBackup gives
// false.
TEST_F(FileRemovalTest, ABackupThatCannotBeCopiedAtAllStaysAndSoDoesTheInstalledFile) {
  NoNewCopies full;
  full.AddDirectory("C:\\APP");
  full.AddFile("C:\\APP\\SHARED.DLL", "installed", true);
  full.AddFile("C:\\APP\\SHARED.BAK", "before");
  EXPECT_FALSE(Removal(full, true).RestoreBackup("C:\\APP\\SHARED.BAK", "C:\\APP\\SHARED.DLL"));
  EXPECT_EQ("installed", full.Content("C:\\APP\\SHARED.DLL"));
  EXPECT_EQ("before", full.Content("C:\\APP\\SHARED.BAK"));
  EXPECT_TRUE(full.changes.empty());
  EXPECT_FALSE(outcome.restartRequested);
}

TEST_F(FileRemovalTest, TemporaryNamesCountUpThroughTheRemovalAndWrap) {
  // One counter for the whole removal, whichever file a name is for, shown as four lowercase
  // hexadecimal digits; a name that is taken is skipped, and a name handed out is not made into a
  // file.
  FileRemoval removal(machine, facts, outcome, false);
  EXPECT_EQ("C:\\APP\\~QRU0000.TMP", removal.MakeTempName("C:\\APP\\A.DLL"));
  machine.AddFile("C:\\APP\\~QRU0002.TMP");
  // ~QRU0002.TMP is added after the first call: the second call gives 0001 and the third skips
  // 0002 and gives 0003, though it is for B.DLL.
  EXPECT_EQ("C:\\APP\\~QRU0001.TMP", removal.MakeTempName("C:\\APP\\A.DLL"));
  EXPECT_EQ("C:\\APP\\~QRU0003.TMP", removal.MakeTempName("C:\\APP\\B.DLL"));
  // Up to the last number, then round to the first again.
  for (int i = 4; i < 0xFFFF; ++i) removal.MakeTempName("C:\\APP\\A.DLL");
  EXPECT_EQ("C:\\APP\\~QRUffff.TMP", removal.MakeTempName("C:\\APP\\A.DLL"));
  EXPECT_EQ("C:\\APP\\~QRU0000.TMP", removal.MakeTempName("C:\\APP\\A.DLL"));
}

// A folder of the installation replaced, before the run, by a link to another program's folder
// of the same shape: every way a file is deleted or put back (a single file, a wildcard, a tree,
// a backup restored) stops at the link, names it, and leaves the other program's files, their
// attributes included, as they were.
TEST_F(FileRemovalTest, AFileIsNeverDeletedThroughALinkOnItsWay) {
  // At each depth one level of C:\APP\DATA\D05 is a link to the same level under C:\VICTIM, whose
  // files a removal must never touch.
  const char* const links[] = {"C:\\APP", "C:\\APP\\DATA", "C:\\APP\\DATA\\D05"};
  const char* const victims[] = {"C:\\VICTIM", "C:\\VICTIM\\DATA", "C:\\VICTIM\\DATA\\D05"};
  using Deletion = std::function<void(FileRemoval&, const std::string&)>;
  // Every way the removal deletes or puts back a file; the wildcard and tree kinds name their own
  // path and ignore the one given.
  const std::pair<const char*, Deletion> deletions[] = {
      {"delete or schedule", [](FileRemoval& removal, const std::string& path) { removal.DeleteOrSchedule(path); }},
      {"with help files", [](FileRemoval& removal, const std::string& path) { removal.DeleteWithHelpFiles(path); }},
      {"logged file", [](FileRemoval& removal, const std::string& path) { removal.RemoveLoggedFile(path, "", false); }},
      {"wildcard", [](FileRemoval& removal, const std::string&) { removal.RemoveLoggedFile("C:\\APP\\DATA\\D05\\*.*", "", false); }},
      {"tree", [](FileRemoval& removal, const std::string&) { removal.RemoveDirTree("C:\\APP\\DATA\\D05", true); }},
      {"restored backup",
       [](FileRemoval& removal, const std::string& path) { removal.RemoveLoggedFile(path, "C:\\BACKUP\\F1.HLP", true); }},
  };
  // The link is C:\APP itself, then DATA, then D05, with the levels above it made as real
  // directories.
  for (std::size_t depth = 0; depth < std::size(links); ++depth) {
    for (const auto& [kind, erase] : deletions) {
      FakeFileMachine fresh;
      fresh.AddDirectory("C:\\");
      for (const char* folder : {"C:\\VICTIM", "C:\\VICTIM\\DATA", "C:\\VICTIM\\DATA\\D05"}) fresh.AddDirectory(folder);
      // Read-only and in use: a removal that went on by the path would clear the attribute or
      // schedule the file.
      fresh.AddFile("C:\\VICTIM\\DATA\\D05\\F1.HLP", "victim", true);
      fresh.MakeReadOnly("C:\\VICTIM\\DATA\\D05\\F1.HLP");
      fresh.AddFile("C:\\VICTIM\\DATA\\D05\\F1.GID", "victim's index");
      fresh.AddDirectory("C:\\BACKUP");
      fresh.AddFile("C:\\BACKUP\\F1.HLP", "backup");
      for (std::size_t above = 0; above < depth; ++above) fresh.AddDirectory(links[above]);
      fresh.AddLink(links[depth], victims[depth]);
      testing::CollectedJournal journal{"remove files"};
      fresh.notes = &journal;
      WorkOutcome freshOutcome;
      FileRemoval removal(fresh, facts, freshOutcome, true);

      // Each kind is aimed at the victim's help file as reached through the link.
      erase(removal, "C:\\APP\\DATA\\D05\\F1.HLP");
      const std::string where = std::string(kind) + ", link at " + links[depth];
      EXPECT_EQ("victim", fresh.Content("C:\\VICTIM\\DATA\\D05\\F1.HLP")) << where;
      EXPECT_EQ("victim's index", fresh.Content("C:\\VICTIM\\DATA\\D05\\F1.GID")) << where;
      // A tree the log names that is the link itself goes as an entry, never entered.
      if (std::string(kind) == "tree" && depth + 1 == std::size(links)) {
        removal.AnnounceChangedDirectories();
        EXPECT_EQ((std::vector<std::string>{"rmdir C:\\APP\\DATA\\D05", "announce rmdir C:\\APP\\DATA\\D05"}),
                  fresh.changes)
            << where;
        continue;
      }
      // Nothing else may change, not even an attribute or a schedule.
      EXPECT_TRUE(fresh.changes.empty()) << where << ": " << fresh.changes.front();
      // Said as refused, and where the link is.
      const bool refusalNoted = std::any_of(journal.lines.begin(), journal.lines.end(), [&](const std::string& line) {
        return line.find("refused as protected") != std::string::npos && line.find(links[depth]) != std::string::npos;
      });
      EXPECT_TRUE(refusalNoted) << where << ": " << (journal.lines.empty() ? std::string("no line") : journal.lines.front());
      // A refusal through a link does not fail the work and leaves nothing to wait for a restart.
      EXPECT_FALSE(freshOutcome.failed) << where;
      EXPECT_FALSE(freshOutcome.workAwaitsRestart) << where;
    }
  }
}

// C:\APP\HELP holds help and text files, a subfolder DE, a folder whose name begins with a dot,
// and a link to C:\USERDATA, which holds a letter; C:\APP\EMPTY is empty.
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
    // A link inside the tree to a folder outside it.
    machine.AddLink("C:\\APP\\HELP\\LINKED", "C:\\USERDATA");
  }
};

TEST_F(DirTreeTest, AWildcardForOneExtensionGoesDownTheTree) {
  Removal(machine, false).RemoveDirTree("C:\\APP\\HELP\\*.HLP", true);
  EXPECT_FALSE(machine.HasFile("C:\\APP\\HELP\\A.HLP"));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\HELP\\DE\\B.HLP"));
  EXPECT_FALSE(machine.HasDirectory("C:\\APP\\HELP\\DE"));
  EXPECT_TRUE(machine.HasFile("C:\\APP\\HELP\\A.TXT"));
  EXPECT_TRUE(machine.HasDirectory("C:\\APP\\HELP"));
  // Names beginning with "." are not entered.
  EXPECT_TRUE(machine.HasFile("C:\\APP\\HELP\\.hidden\\C.HLP"));
}

TEST_F(DirTreeTest, ALinkInsideATreeIsNeitherEnteredNorRemoved) {
  // Whether the whole tree or only *.DOC files, the link is not followed and stays; LETTER.DOC,
  // the only *.DOC file, lies beyond the link.
  for (const char* tree : {"C:\\APP\\HELP", "C:\\APP\\HELP\\*.DOC"}) {
    Removal(machine, false).RemoveDirTree(tree, true);
    EXPECT_TRUE(machine.IsLink("C:\\APP\\HELP\\LINKED")) << tree;
    EXPECT_TRUE(machine.HasFile("C:\\USERDATA\\LETTER.DOC")) << tree;
    EXPECT_TRUE(machine.HasDirectory("C:\\USERDATA")) << tree;
  }
  // The tree's own files went; the tree stays as it holds the link.
  EXPECT_FALSE(machine.HasFile("C:\\APP\\HELP\\A.TXT"));
  EXPECT_TRUE(machine.HasDirectory("C:\\APP\\HELP"));
  // No change may even name the link or its target.
  for (const std::string& change : machine.changes) {
    EXPECT_EQ(std::string::npos, change.find("LINKED")) << change;
    EXPECT_EQ(std::string::npos, change.find("USERDATA")) << change;
  }
}

// A directory the log closes with a backslash ("Made Dir: C:\APP\HELP\") is the same tree: what
// lies below it is named with one backslash, in the changes and in the action log.
TEST_F(DirTreeTest, ADirectoryClosedWithABackslashNamesWhatIsBelowItWithOne) {
  testing::CollectedJournal journal{"remove directories"};
  machine.notes = &journal;
  // One and two closing backslashes both come to the same tree and the same journal line.
  for (const char* tree : {"C:\\APP\\HELP\\", "C:\\APP\\HELP\\\\"}) {
    Removal(machine, false).RemoveDirTree(tree, true);
    EXPECT_TRUE(journal.Has("remove directories | remove link | C:\\APP\\HELP\\LINKED | refused as protected: a link "
                            "met inside the tree is neither entered nor removed"))
        << tree << ": " << (journal.lines.empty() ? std::string("no line") : journal.lines.front());
    journal.lines.clear();
  }
  EXPECT_FALSE(machine.HasDirectory("C:\\APP\\HELP\\DE"));
  EXPECT_TRUE(machine.HasFile("C:\\USERDATA\\LETTER.DOC"));
  // No change names a path with a doubled backslash.
  for (const std::string& change : machine.changes) EXPECT_EQ(std::string::npos, change.find("\\\\")) << change;
}

TEST_F(DirTreeTest, ALinkTheLogNamesGoesAsAnEntryButNothingIsReachedThroughIt) {
  FileRemoval removal(machine, facts, outcome, false);
  // A wildcard reaching through the link, as a tree or as a logged file, removes nothing and gives
  // 0.
  removal.RemoveDirTree("C:\\APP\\HELP\\LINKED\\*.DOC", true);
  EXPECT_EQ(0, removal.RemoveLoggedFile("C:\\APP\\HELP\\LINKED\\*.*", "", false));
  EXPECT_TRUE(machine.changes.empty());

  // Named itself, the link goes as an entry, and the letter behind it stays.
  removal.RemoveDirTree("C:\\APP\\HELP\\LINKED", true);
  EXPECT_FALSE(machine.HasDirectory("C:\\APP\\HELP\\LINKED"));
  EXPECT_TRUE(machine.HasFile("C:\\USERDATA\\LETTER.DOC"));
  removal.AnnounceChangedDirectories();
  EXPECT_EQ((std::vector<std::string>{"rmdir C:\\APP\\HELP\\LINKED", "announce rmdir C:\\APP\\HELP\\LINKED"}),
            machine.changes);
}

TEST_F(DirTreeTest, TheLinksOfTheSystemsOwnFoldersStayEvenWhenNamed) {
  // One link lies in a protected folder, the other beside it; neither goes, whether the tree's
  // files are to go or not.
  machine.protectedDirectories = {"C:\\USERS\\ANN"};
  machine.AddDirectory("C:\\USERS");
  machine.AddDirectory("C:\\USERS\\ANN");
  machine.AddLink("C:\\USERS\\ANN\\Application Data", "C:\\USERDATA");
  machine.AddLink("C:\\USERS\\All Users", "C:\\USERDATA");
  FileRemoval removal(machine, facts, outcome, false);
  removal.RemoveDirTree("C:\\USERS\\ANN\\Application Data", true);
  removal.RemoveDirTree("C:\\USERS\\All Users", false);
  EXPECT_TRUE(machine.IsLink("C:\\USERS\\ANN\\Application Data"));
  EXPECT_TRUE(machine.IsLink("C:\\USERS\\All Users"));
  EXPECT_TRUE(machine.changes.empty());
}

// With false, files are kept and only directories left empty go: EMPTY goes, and C:\APP stays as
// it still holds files.
TEST_F(DirTreeTest, WithoutFilesOnlyEmptyDirectoriesGo) {
  Removal(machine, false).RemoveDirTree("C:\\APP", false);
  EXPECT_FALSE(machine.HasDirectory("C:\\APP\\EMPTY"));
  EXPECT_TRUE(machine.HasFile("C:\\APP\\HELP\\A.HLP"));
  EXPECT_TRUE(machine.HasDirectory("C:\\APP"));
  for (const std::string& change : machine.changes) EXPECT_NE(0u, change.rfind("delete ", 0)) << change;
}

TEST_F(DirTreeTest, ProtectedFoldersAreNeverEmptied) {
  // The protected folder in several spellings (lower case, a trailing backslash, a wildcard), the
  // Windows directory, the drive root and the system directory are each refused; even the empty
  // folder under Windows stays.
  machine.protectedDirectories = {"C:\\USERDATA"};
  // The same member as `machine`.
  FileRemovalTest::machine.AddDirectory("C:\\WINDOWS\\EMPTY");
  FileRemoval removal(machine, facts, outcome, true);
  for (const char* path : {"C:\\USERDATA", "c:\\userdata\\", "C:\\USERDATA\\*.DOC", "C:\\WINDOWS", "C:\\",
                           "C:\\WINDOWS\\SYSTEM32\\"}) {
    removal.RemoveDirTree(path, true);
  }
  EXPECT_TRUE(machine.HasFile("C:\\USERDATA\\LETTER.DOC"));
  EXPECT_TRUE(machine.HasDirectory("C:\\WINDOWS\\EMPTY"));
  EXPECT_TRUE(machine.changes.empty());
  // Set as the parent of Program Files, C:\APP is refused too.
  facts.programFilesParent = "C:\\APP";
  Removal(machine, true).RemoveDirTree("C:\\APP", true);
  EXPECT_TRUE(machine.changes.empty());
}


// Counts the calls a removal makes of the machine, by kind, and the folders that still lie
// beside each directory when the shell is told it went (or in a directory it is told changed):
// the shell reads that directory's parent to learn what the path is (Wine reads the whole
// parent), so an announcement made while its siblings are still there costs in proportion to
// their number.
class CountingFileMachine : public ForwardingFileMachine {
 public:
  using ForwardingFileMachine::ForwardingFileMachine;

  // How many calls of each kind the removal made, by name.
  std::map<std::string, int> calls;
  // The subfolders counted beside each announced directory; the test expects none.
  int foldersBesideAnnounced = 0;

  // Queries are counted and handed on by ForwardingFileMachine; the changes below go to inner().
  bool FileExists(const std::string& path) override {
    Count("FileExists");
    return ForwardingFileMachine::FileExists(path);
  }
  std::optional<FileIdentity> Identify(const std::string& path) override {
    Count("Identify");
    return ForwardingFileMachine::Identify(path);
  }
  std::optional<FileIdentity> IdentifyWithoutVolume(const std::string& path) override {
    Count("IdentifyWithoutVolume");
    return ForwardingFileMachine::IdentifyWithoutVolume(path);
  }
  std::vector<DirectoryEntry> List(const std::string& pattern) override {
    Count("List");
    return ForwardingFileMachine::List(pattern);
  }
  std::string NormalizePath(const std::string& path, bool longForm) override {
    Count("NormalizePath");
    return ForwardingFileMachine::NormalizePath(path, longForm);
  }
  std::optional<std::string> ReadFile(const std::string& path) override {
    Count("ReadFile");
    return ForwardingFileMachine::ReadFile(path);
  }
  FileErasure EraseFile(const std::string& path) override {
    Count("EraseFile");
    return inner().EraseFile(path);
  }
  bool SetNormalAttributes(const std::string& path) override {
    Count("SetNormalAttributes");
    return inner().SetNormalAttributes(path);
  }
  bool EraseDirectory(const std::string& path) override {
    Count("EraseDirectory");
    return inner().EraseDirectory(path);
  }
  std::vector<bool> Recycle(const std::string& directory, const std::vector<std::string>& names) override {
    Count("Recycle");
    return inner().Recycle(directory, names);
  }
  void AnnounceChangedDirectory(const std::string& path) override {
    Count("AnnounceChangedDirectory");
    // A directory told that it changed is the one read, so its own subfolders are counted, "." and
    // ".." aside.
    for (const DirectoryEntry& entry : inner().List(path + "\\*.*")) {
      if (entry.directory && entry.name != "." && entry.name != "..") ++foldersBesideAnnounced;
    }
    inner().AnnounceChangedDirectory(path);
  }
  void AnnounceRemovedDirectory(const std::string& path) override {
    Count("AnnounceRemovedDirectory");
    // Asked of the machine below, so that the looking is not counted as the removal's.
    for (const DirectoryEntry& entry : inner().List(path.substr(0, path.rfind('\\')) + "\\*.*")) {
      if (entry.directory && entry.name != "." && entry.name != "..") ++foldersBesideAnnounced;
    }
    inner().AnnounceRemovedDirectory(path);
  }
  // The other changes are passed on, uncounted.
  bool EraseDirectoryIfEmpty(const std::string& path) override { return inner().EraseDirectoryIfEmpty(path); }
  bool CopyOver(const std::string& from, const std::string& to) override { return inner().CopyOver(from, to); }
  NewFileCopy CopyToNewFile(const std::string& from, const std::string& to) override {
    return inner().CopyToNewFile(from, to);
  }
  bool AppendToFile(const std::string& path, const std::string& text) override {
    return inner().AppendToFile(path, text);
  }
  bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override {
    return inner().WriteIniValue(file, section, key, value);
  }
  bool MoveAtNextStart(const std::string& from, const std::string& to) override {
    return inner().MoveAtNextStart(from, to);
  }
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    inner().Note(action, object, outcome, reason);
  }

 private:
  // operator[] starts a new kind at zero.
  void Count(const std::string& kind) { ++calls[kind]; }
};

struct SiblingRemoval {
  std::map<std::string, int> calls;
  int foldersBesideAnnounced = 0;
  // A kind never called counts as zero, and the const map is not added to.
  int CallsOf(const std::string& kind) const {
    const auto found = calls.find(kind);
    return found == calls.end() ? 0 : found->second;
  }
};

// `folders` empty folders of C:\APP, each removed as the directory phase removes the log's
// record of it, with the log beside them kept until last.
SiblingRemoval RemoveSiblingFolders(int folders) {
  // Names D1000 and up have four digits for any count up to 9000 (200 folders end at D1199), so
  // their sort order is their numeric order, whatever the count.
  FakeFileMachine fake;
  for (const char* directory : {"C:\\", "C:\\WINDOWS", "C:\\APP"}) fake.AddDirectory(directory);
  fake.AddFile("C:\\APP\\INSTALL.LOG");
  std::vector<std::string> paths;
  for (int i = 0; i < folders; ++i) paths.push_back("C:\\APP\\D" + std::to_string(1000 + i));
  for (const std::string& path : paths) fake.AddDirectory(path);
  // The removal works through the counter, which passes every call on to the fake.
  CountingFileMachine counting(fake);
  WorkOutcome outcome;
  {
    FileRemoval removal(counting, NtFacts(), outcome, false);
    // The log beside the folders stays until the removal has done everything else.
    removal.KeepUntilLast("C:\\APP\\INSTALL.LOG");
    for (const std::string& path : paths) removal.RemoveDirTree(path, true);
  }
  for (const std::string& path : paths) EXPECT_FALSE(fake.HasDirectory(path)) << path;
  EXPECT_TRUE(fake.HasFile("C:\\APP\\INSTALL.LOG"));
  EXPECT_FALSE(outcome.failed);
  return {counting.calls, counting.foldersBesideAnnounced};
}

// Each further folder of one parent costs the same calls of the machine however many folders
// the parent holds: between 50, 100 and 200 folders every kind of call grows by the same
// amount for each further folder, and the shell is told of the parent once, when the folders
// beside each other are gone.
TEST(SiblingFolderRemoval, EachFurtherFolderCostsTheSameCallsWhateverTheirNumber) {
  // Growth is linear when the 100 folders added from 100 to 200 cost twice the calls of the 50
  // added from 50 to 100: a kind made 3 times per folder plus 2 gives 152, 302 and 602 calls, and
  // 2 × (302 − 152) = 602 − 302.
  const SiblingRemoval small = RemoveSiblingFolders(50);
  const SiblingRemoval middle = RemoveSiblingFolders(100);
  const SiblingRemoval large = RemoveSiblingFolders(200);
  // Each kind seen at 200 folders is checked, a kind absent at a smaller count counting as zero.
  for (const auto& [kind, atLarge] : large.calls) {
    const int atSmall = small.CallsOf(kind), atMiddle = middle.CallsOf(kind);
    EXPECT_EQ(2 * (atMiddle - atSmall), atLarge - atMiddle)
        << kind << ": " << atSmall << ", " << atMiddle << ", " << atLarge << " calls for 50, 100, 200 folders";
  }
  // So many folders of one parent are announced as one change of the parent.
  EXPECT_EQ(0, large.CallsOf("AnnounceRemovedDirectory"));
  // 200 folders are more than eight, so the parent is told once that it changed.
  EXPECT_EQ(1, large.CallsOf("AnnounceChangedDirectory"));
  // The announcement comes after all the folders beside it are gone, so the shell reads no sibling
  // folders.
  EXPECT_EQ(0, small.foldersBesideAnnounced);
  EXPECT_EQ(0, large.foldersBesideAnnounced);
}

}  // namespace
}  // namespace dellwyn
