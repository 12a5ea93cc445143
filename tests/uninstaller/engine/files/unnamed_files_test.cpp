// Tree and wildcard removals against a fake file system with a Recycle Bin: the files the
// log names are deleted, the others go to the bin, and a file the bin does not take stays
// with every directory above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_file_machine.h"
#include "test_file_removal.h"
#include "engine/files/core/named_files.h"

namespace dellwyn {
namespace {

// Builds one log file record from a path and, when one is given, the path of that file's backup;
// without a second argument the backup path is a default-built string.
FileItem Logged(const std::string& path, const std::string& backupPath = std::string()) {
  FileItem file;
  file.path = path;
  file.backupPath = backupPath;
  return file;
}

// Each test starts from a log built fresh in SetUp, holding a record of every kind that the first
// test looks up: a file with a backup, plain files, a wildcard, a system file, a check file, an
// edit with its backup and an INI file.
class NamedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // HELP\APP.HLP lets the test check the side files that the help viewer makes beside it.
    // DATA\*.TMP is the one wildcard record, which the test expects to name nothing.
    log.files = {Logged("C:\\APP\\PROG.EXE", "C:\\APP\\BACKUP\\PROG.001"), Logged("C:\\APP\\HELP\\APP.HLP"),
                 Logged("C:\\APP\\DATA\\*.TMP")};
    log.systemFiles = {Logged("C:\\WINDOWS\\SYSTEM\\APP.DLL")};
    log.checkFiles = {Logged("C:\\APP\\CHECK.DAT")};
    EditItem edit;
    edit.path = "C:\\AUTOEXEC.BAT";
    edit.backupPath = "C:\\APP\\BACKUP\\AUTOEXEC.BAK";
    log.edits = {edit};
    IniFileItem ini;
    ini.path = "C:\\APP\\APP.INI";
    log.iniFiles = {ini};
  }

  InstallLog log;
};

TEST_F(NamedFilesTest, EveryKindOfFileRecordNamesItsFilesAndNothingElse) {
  // The second argument is the log's own path, and the cases expect that path to be named as well.
  NamedFiles named(log, "C:\\APP\\INSTALL.LOG");
  const struct {
    const char* path;
    bool named;
  } cases[] = {
      {"C:\\APP\\PROG.EXE", true},
      {"c:\\app\\prog.exe", true},  // letters in any case
      {"C:\\APP\\BACKUP\\PROG.001", true},
      {"C:\\WINDOWS\\SYSTEM\\APP.DLL", true},
      {"C:\\APP\\CHECK.DAT", true},
      {"C:\\AUTOEXEC.BAT", true},
      {"C:\\APP\\BACKUP\\AUTOEXEC.BAK", true},
      {"C:\\APP\\APP.INI", true},
      {"C:\\APP\\INSTALL.LOG", true},
      // What the help viewer makes beside a named help file.
      {"C:\\APP\\HELP\\APP.GID", true},
      {"C:\\APP\\HELP\\app.fts", true},
      {"C:\\APP\\HELP\\OTHER.GID", false},
      // A wildcard record names none of the files it matches, nor itself.
      {"C:\\APP\\DATA\\A.TMP", false},
      {"C:\\APP\\DATA\\*.TMP", false},
      // Near misses.
      {"C:\\APP\\PROG.EXE.BAK", false},
      {"C:\\APP\\PROG.EX", false},
      {"C:\\APP\\SUB\\PROG.EXE", false},
      {"C:\\APP\\NOTES.TXT", false},
      {"C:\\APP\\HELP\\APP.HLP.GID", false},
  };
  // Each failure prints its path, so the failing row can be found in the table.
  for (const auto& c : cases) EXPECT_EQ(c.named, named.Names(c.path)) << c.path;
}

// The records are written in capitals and looked up in small letters, so every one of the 5000
// lookups also checks that case is ignored.
TEST_F(NamedFilesTest, ManyRecordsAreAllFound) {
  log.files.clear();
  for (int i = 0; i < 5000; ++i) log.files.push_back(Logged("C:\\APP\\F" + std::to_string(i) + ".DAT"));
  NamedFiles named(log, "C:\\APP\\INSTALL.LOG");
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(named.Names("C:\\APP\\f" + std::to_string(i) + ".dat")) << i;
  // F5000 is one past the last index written (0 to 4999), so it must not be named.
  EXPECT_FALSE(named.Names("C:\\APP\\F5000.DAT"));
}

// An installed tree: the program's files (named), a person's files beside them (not named),
// and a folder on which the bin takes nothing.
class UnnamedFilesTest : public ::testing::Test {
 protected:
  // Four of the files are named by the log. NOTES.TXT, GAME.SAV, LETTER.DOC and DIARY.TXT are not.
  // The two CANARY.TXT files lie outside the tree that is removed.
  void SetUp() override {
    log.files = {Logged("C:\\APP\\TREE\\PROG.EXE"), Logged("C:\\APP\\TREE\\README.TXT"),
                 Logged("C:\\APP\\TREE\\SUB\\DATA.DAT"), Logged("C:\\APP\\TREE\\KEEP\\PART.DAT")};
    for (const char* directory : {"C:\\", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM32", "C:\\APP", "C:\\APP\\TREE",
                                  "C:\\APP\\TREE\\SUB", "C:\\APP\\TREE\\KEEP", "C:\\ELSEWHERE"}) {
      machine.AddDirectory(directory);
    }
    for (const char* file : {"C:\\APP\\TREE\\PROG.EXE", "C:\\APP\\TREE\\README.TXT", "C:\\APP\\TREE\\SUB\\DATA.DAT",
                             "C:\\APP\\TREE\\KEEP\\PART.DAT", "C:\\APP\\TREE\\NOTES.TXT",
                             "C:\\APP\\TREE\\SUB\\GAME.SAV", "C:\\APP\\TREE\\SUB\\LETTER.DOC",
                             "C:\\APP\\TREE\\KEEP\\DIARY.TXT", "C:\\ELSEWHERE\\CANARY.TXT", "C:\\APP\\CANARY.TXT"}) {
      machine.AddFile(file);
    }
    // The bin refuses anything in KEEP, so DIARY.TXT has nowhere to go. Tests that need the bin to
    // take everything clear this set first.
    machine.unrecyclable = {"C:\\APP\\TREE\\KEEP"};
  }

  // The NamedFiles is built from the log as it stands at the call, so records that a test pushes
  // beforehand are seen. RecycleUnnamedFiles is called before RemoveDirTree so that the removal
  // already knows, while it walks the tree, which files to delete and which to recycle.
  void RemoveTree(const std::string& path) {
    NamedFiles named(log, "C:\\APP\\INSTALL.LOG");
    TestFileRemoval removal(machine, true);
    removal.RecycleUnnamedFiles(named);
    removal.RemoveDirTree(path, true);
  }

  bool Recycled(const std::string& path) const {
    // The match is on the exact string, so a path recorded in other letters would not count.
    return std::find(machine.recycleBin.begin(), machine.recycleBin.end(), path) != machine.recycleBin.end();
  }

  InstallLog log;
  FakeFileMachine machine;
};

TEST_F(UnnamedFilesTest, NamedFilesAreDeletedAndTheOthersRecycled) {
  RemoveTree("C:\\APP\\TREE");
  for (const char* named : {"C:\\APP\\TREE\\PROG.EXE", "C:\\APP\\TREE\\README.TXT", "C:\\APP\\TREE\\SUB\\DATA.DAT",
                            "C:\\APP\\TREE\\KEEP\\PART.DAT"}) {
    EXPECT_FALSE(machine.HasFile(named)) << named;
    EXPECT_FALSE(Recycled(named)) << named << " was named: it is deleted, not recycled";
    // The machine records each deletion in changes as "delete " followed by the path, and a named
    // file must appear there.
    EXPECT_NE(machine.changes.end(), std::find(machine.changes.begin(), machine.changes.end(),
                                               std::string("delete ") + named))
        << named;
  }
  for (const char* unnamed : {"C:\\APP\\TREE\\NOTES.TXT", "C:\\APP\\TREE\\SUB\\GAME.SAV",
                              "C:\\APP\\TREE\\SUB\\LETTER.DOC"}) {
    EXPECT_FALSE(machine.HasFile(unnamed)) << unnamed;
    EXPECT_TRUE(Recycled(unnamed)) << unnamed;
    // An unnamed file must not show up in any deletion record, only in the bin.
    for (const std::string& change : machine.changes) EXPECT_NE("delete " + std::string(unnamed), change);
  }
  // In SUB, DATA.DAT is deleted and both other files are recycled, so the directory is left empty
  // and goes.
  EXPECT_FALSE(machine.HasDirectory("C:\\APP\\TREE\\SUB"));
}

// DIARY.TXT is refused by the bin because KEEP is unrecyclable. So KEEP stays, and TREE stays
// because it still holds KEEP.
TEST_F(UnnamedFilesTest, AFileTheBinDoesNotTakeStaysWithItsDirectories) {
  RemoveTree("C:\\APP\\TREE");
  EXPECT_TRUE(machine.HasFile("C:\\APP\\TREE\\KEEP\\DIARY.TXT"));
  EXPECT_FALSE(Recycled("C:\\APP\\TREE\\KEEP\\DIARY.TXT"));
  EXPECT_TRUE(machine.HasDirectory("C:\\APP\\TREE\\KEEP"));
  EXPECT_TRUE(machine.HasDirectory("C:\\APP\\TREE"));
  // The named file beside it went all the same.
  EXPECT_FALSE(machine.HasFile("C:\\APP\\TREE\\KEEP\\PART.DAT"));
  // Canaries outside the tree.
  EXPECT_TRUE(machine.HasFile("C:\\ELSEWHERE\\CANARY.TXT"));
  EXPECT_TRUE(machine.HasFile("C:\\APP\\CANARY.TXT"));
  // APP is the parent of the removed tree and still holds CANARY.TXT, so it must stay.
  EXPECT_TRUE(machine.HasDirectory("C:\\APP"));
}

TEST_F(UnnamedFilesTest, AFileInUseIsNotRecycledAndStays) {
  // Re-adding GAME.SAV with true as the third argument is what makes it the file in use here.
  machine.AddFile("C:\\APP\\TREE\\SUB\\GAME.SAV", "x", true);
  RemoveTree("C:\\APP\\TREE");
  EXPECT_TRUE(machine.HasFile("C:\\APP\\TREE\\SUB\\GAME.SAV"));
  EXPECT_TRUE(Recycled("C:\\APP\\TREE\\SUB\\LETTER.DOC"));
  // SUB still holds GAME.SAV, so it stays even though LETTER.DOC went to the bin.
  EXPECT_TRUE(machine.HasDirectory("C:\\APP\\TREE\\SUB"));
}

TEST_F(UnnamedFilesTest, TheBinIsAskedOncePerDirectory) {
  // With nothing unrecyclable, every unnamed file can go. The calls are sorted because the test
  // checks which directories were asked, not in what order. Each of the three directories holds at
  // least one unnamed file: TREE has NOTES.TXT, SUB has GAME.SAV and LETTER.DOC, and KEEP has
  // DIARY.TXT.
  machine.unrecyclable.clear();
  RemoveTree("C:\\APP\\TREE");
  std::vector<std::string> calls = machine.recycleCalls;
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ((std::vector<std::string>{"C:\\APP\\TREE", "C:\\APP\\TREE\\KEEP", "C:\\APP\\TREE\\SUB"}), calls);
  EXPECT_FALSE(machine.HasDirectory("C:\\APP\\TREE"));
}

TEST_F(UnnamedFilesTest, ATreeWhoseFilesAreAllNamedNeverAsksTheBin) {
  machine.unrecyclable.clear();
  // Naming every unnamed file leaves nothing for the bin, so it must not be asked at all.
  for (const char* unnamed : {"C:\\APP\\TREE\\NOTES.TXT", "C:\\APP\\TREE\\SUB\\GAME.SAV",
                              "C:\\APP\\TREE\\SUB\\LETTER.DOC", "C:\\APP\\TREE\\KEEP\\DIARY.TXT"}) {
    log.files.push_back(Logged(unnamed));
  }
  RemoveTree("C:\\APP\\TREE");
  EXPECT_TRUE(machine.recycleCalls.empty());
  EXPECT_TRUE(machine.recycleBin.empty());
  EXPECT_FALSE(machine.HasDirectory("C:\\APP\\TREE"));
}

TEST_F(UnnamedFilesTest, ATreePatternRecyclesOnlyTheUnnamedFilesItMatches) {
  // Only files matching *.TXT are touched. README.TXT is named and deleted, and NOTES.TXT is
  // unnamed and recycled. Files with other extensions stay, whether named or not.
  RemoveTree("C:\\APP\\TREE\\*.TXT");
  EXPECT_FALSE(machine.HasFile("C:\\APP\\TREE\\README.TXT"));
  EXPECT_FALSE(Recycled("C:\\APP\\TREE\\README.TXT"));
  EXPECT_TRUE(Recycled("C:\\APP\\TREE\\NOTES.TXT"));
  EXPECT_TRUE(machine.HasFile("C:\\APP\\TREE\\KEEP\\DIARY.TXT"));
  for (const char* untouched : {"C:\\APP\\TREE\\PROG.EXE", "C:\\APP\\TREE\\SUB\\GAME.SAV",
                                "C:\\APP\\TREE\\SUB\\DATA.DAT"}) {
    EXPECT_TRUE(machine.HasFile(untouched)) << untouched;
  }
}

TEST_F(UnnamedFilesTest, AFileTheLogNamesInItsOtherFormIsNamed) {
  machine.AddFile("C:\\APP\\TREE\\Long Name.txt");
  machine.AddFile("C:\\APP\\TREE\\SHORTN~1.TXT");
  // shortNames pairs each long path with its short form. The log names the first file by its short
  // form and the second by its long form. The files on disk are "Long Name.txt" and SHORTN~1.TXT,
  // so each must be matched through the other form.
  machine.shortNames = {{"C:\\APP\\TREE\\Long Name.txt", "C:\\APP\\TREE\\LONGNA~1.TXT"},
                        {"C:\\APP\\TREE\\Short Named.txt", "C:\\APP\\TREE\\SHORTN~1.TXT"}};
  log.files.push_back(Logged("C:\\APP\\TREE\\LONGNA~1.TXT"));
  log.files.push_back(Logged("C:\\APP\\TREE\\Short Named.txt"));
  RemoveTree("C:\\APP\\TREE\\*.TXT");
  for (const char* named : {"C:\\APP\\TREE\\Long Name.txt", "C:\\APP\\TREE\\SHORTN~1.TXT"}) {
    EXPECT_FALSE(machine.HasFile(named)) << named;
    EXPECT_FALSE(Recycled(named)) << named;
  }
  EXPECT_TRUE(Recycled("C:\\APP\\TREE\\NOTES.TXT"));
}

TEST_F(UnnamedFilesTest, AWildcardRecordRecyclesTheFilesNoRecordNames) {
  NamedFiles named(log, "C:\\APP\\INSTALL.LOG");
  TestFileRemoval removal(machine, true);
  removal.RecycleUnnamedFiles(named);
  // A wildcard record goes through RemoveLoggedFile, which returns 1 here. The bin is asked once,
  // for TREE alone, because the wildcard reaches into no sub-directory.
  EXPECT_EQ(1, removal.RemoveLoggedFile("C:\\APP\\TREE\\*.*", "", false));
  EXPECT_FALSE(machine.HasFile("C:\\APP\\TREE\\PROG.EXE"));
  EXPECT_FALSE(Recycled("C:\\APP\\TREE\\PROG.EXE"));
  EXPECT_TRUE(Recycled("C:\\APP\\TREE\\NOTES.TXT"));
  EXPECT_EQ((std::vector<std::string>{"C:\\APP\\TREE"}), machine.recycleCalls);
  // A wildcard record leaves the sub-directories alone.
  EXPECT_TRUE(machine.HasFile("C:\\APP\\TREE\\SUB\\GAME.SAV"));

  // The same removal is used again after TREE is made unrecyclable. The new unnamed NOTES2.TXT is
  // refused by the bin, so it stays in place.
  machine.unrecyclable = {"C:\\APP\\TREE"};
  machine.AddFile("C:\\APP\\TREE\\NOTES2.TXT");
  removal.RemoveLoggedFile("C:\\APP\\TREE\\*.TXT", "", false);
  EXPECT_TRUE(machine.HasFile("C:\\APP\\TREE\\NOTES2.TXT"));
}

}  // namespace
}  // namespace dellwyn
