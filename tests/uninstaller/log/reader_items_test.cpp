/*
 * Checks how ReadInstallLog turns item lines into InstallLog lists: made directories and file
 * trees, the log's own and the application directory, icons, executes, services, edited files and
 * stray or damaged lines. Logs are read through the fixture's fake machine, whose shortNames,
 * missingFiles and removable-drive flags decide what the reader sees of the disk. In several tests
 * a repeated item, matched in any case, merges into one entry that carries the later section's
 * number.
 */
#include "reader_fixture.h"

namespace dellwyn::testing {
namespace {

// Pairs each directory with the section that made it, so a whole list compares in one check.
std::vector<std::pair<std::string, int>> DirsAndMadeInstall(const InstallLog& log) {
  std::vector<std::pair<std::string, int>> dirs;
  for (const DirItem& dir : log.dirs) dirs.push_back({dir.path, dir.madeInstall});
  return dirs;
}

TEST_F(ReaderTest, NestedMadeDirsLeaveTheOuterDirectory) {
  const std::vector<std::pair<std::string, int>> expected = {{"C:\\APP\\", 0x7FFF}, {"C:\\TOOLS\\", 2}};
  for (const auto& order : {std::vector<std::string>{"C:\\TOOLS\\BIN", "C:\\TOOLS"},
                            std::vector<std::string>{"C:\\TOOLS", "C:\\TOOLS\\BIN"}}) {
    ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T", "Made Dir: " + order[0], "*** 2", "Made Dir: " + order[1]})));
    EXPECT_EQ(expected, DirsAndMadeInstall(log)) << order[0];
  }
}

TEST_F(ReaderTest, DirectoriesThatAreNotRecorded) {
  // A bare drive, a relative path, a digit for a drive letter, a file tree over a whole drive and
  // a share all add nothing.
  ReadItems({"Made Dir: C:", "Made Dir: RELATIVE\\DIR", "Made Dir: 1:\\X", "File Tree: C:\\*.*",
             "Made Dir: \\\\SERVER\\SHARE", "Made Dir: C:\\TOOLSET", "Made Dir: C:\\TOOL"});
  // A directory whose name begins like another's is a different directory. A share, like a
  // drive, is no directory an installation made.
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"C:\\APP\\", 0x7FFF}, {"C:\\TOOLSET\\", 1}, {"C:\\TOOL\\", 1}}),
            DirsAndMadeInstall(log));
}

TEST_F(ReaderTest, FileTrees) {
  ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T", "File Tree: C:\\DATA\\*.*", "File Tree: C:\\DOCS\\*.TXT",
                              "*** 2", "File Tree: c:\\data", "Made Dir: C:\\OTHER"})));
  // A tree ending in \*.* names its directory; section 2's lowercase c:\data joins it and raises
  // both treeInstall and madeInstall to 2, while a plain Made Dir leaves treeInstall at 0.
  ASSERT_EQ(4u, log.dirs.size());
  EXPECT_EQ("C:\\DATA\\", log.dirs[1].path);
  EXPECT_EQ(2, log.dirs[1].treeInstall);
  EXPECT_EQ(2, log.dirs[1].madeInstall);
  EXPECT_EQ("C:\\DOCS\\*.TXT", log.dirs[2].path);  // a pattern keeps its form
  EXPECT_EQ(1, log.dirs[2].treeInstall);
  EXPECT_EQ(0, log.dirs[3].treeInstall);
}

TEST_F(ReaderTest, TheLogsOwnDirectory) {
  const struct {
    const char* logPath;
    const char* firstDir;  // "" when not recorded
  } cases[] = {
      {"C:\\Program Files\\App\\INSTALL.LOG", "C:\\Program Files\\App\\"},
      {"C:\\INSTALL.LOG", ""},
      {"C:\\WINDOWS\\INSTALL.LOG", ""},
      {"c:\\windows\\system32\\INSTALL.LOG", ""},
      {"C:\\WINDOWS\\SYSTEM32\\APP\\INSTALL.LOG", "C:\\WINDOWS\\SYSTEM32\\APP\\"},
      {"C:\\WIN\\INSTALL.LOG", "C:\\WIN\\"},
  };
  // A log in a drive's root, in C:\WINDOWS or in its SYSTEM32 (in any case) adds no directory; one
  // in a directory below them, or in C:\WIN, adds its directory first.
  for (const auto& c : cases) {
    ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T"}), c.logPath)) << c.logPath;
    if (*c.firstDir) {
      ASSERT_EQ(1u, log.dirs.size()) << c.logPath;
      EXPECT_EQ(c.firstDir, log.dirs[0].path);
      EXPECT_EQ(kLogDirectoryInstall, log.dirs[0].madeInstall);
      EXPECT_EQ(0, log.dirs[0].treeInstall);
    } else {
      EXPECT_TRUE(log.dirs.empty()) << c.logPath;
    }
  }
}

// appDir starts at the log's directory and moves out to a made directory holding it, so App then
// Vendor gives Vendor; a made Data below it or a sibling leaves it. The result is spelled as
// machine.shortNames gives it.
TEST_F(ReaderTest, AppDirIsTheOutermostCreatedDirectoryHoldingTheLog) {
  machine.shortNames = {{"C:\\Program Files\\Vendor\\App\\", "C:\\PROGRA~1\\VENDOR\\APP\\"},
                        {"C:\\Program Files\\Vendor\\", "C:\\PROGRA~1\\VENDOR\\"},
                        {"C:\\Program Files\\", "C:\\PROGRA~1\\"}};
  const std::string log1 = "C:\\Program Files\\Vendor\\App\\INSTALL.LOG";
  const struct {
    std::vector<std::string> madeDirs;
    std::string appDir;
  } cases[] = {
      {{}, "C:\\PROGRA~1\\VENDOR\\APP\\"},
      {{"C:\\Program Files\\Vendor\\App"}, "C:\\PROGRA~1\\VENDOR\\APP\\"},
      {{"C:\\Program Files\\Vendor\\App", "C:\\Program Files\\Vendor"}, "C:\\PROGRA~1\\VENDOR\\"},
      {{"C:\\Program Files\\Vendor\\App\\Data"}, "C:\\PROGRA~1\\VENDOR\\APP\\"},
      {{"C:\\Program Files\\Other"}, "C:\\PROGRA~1\\VENDOR\\APP\\"},
  };
  for (const auto& c : cases) {
    std::string bytes = LogBytes({"*** 1", "Title: T"});
    for (const std::string& dir : c.madeDirs) bytes += "Made Dir: " + dir + "\r\n";
    ASSERT_EQ(0, Read(bytes, log1));
    EXPECT_EQ(c.appDir, appDir) << c.madeDirs.size();
  }
}

TEST_F(ReaderTest, IconsExecutesAndServices) {
  ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T",
                              "Icon Group: Apps", "Icon Name: Writer", "Icon Cmd: W1.EXE",
                              "Icon Group: Apps", "Icon Name: Broken", "Made Dir: C:\\X",
                              "Execute Path: C:\\APP\\CLEAN.EXE /q", "Execute Name: Clean up",
                              "Execute Program: C:\\APP\\NONAME.EXE",
                              "Create Service: AppUpdate",
                              "*** 2",
                              "Icon Group: APPS", "Icon Name: writer", "Icon Cmd: W2.EXE",
                              "Execute Program: c:\\app\\clean.exe /q", "Execute Name: Stray name",
                              "Create Service: appupdate", "Create Service: Other"})));
  // Broken has no Icon Cmd and is dropped; section 2's APPS/writer joins Apps/Writer, takes W2.EXE
  // and keeps section 1 as firstInstall.
  ASSERT_EQ(1u, log.icons.size());
  EXPECT_EQ("W2.EXE", log.icons[0].command);
  EXPECT_EQ(1, log.icons[0].firstInstall);
  // Execute Path and Execute Program both add an execute; the lowercase repeat in section 2 raises
  // lastInstall to 2 but keeps the name "Clean up", and NONAME.EXE gets an empty name.
  ASSERT_EQ(2u, log.executes.size());
  EXPECT_EQ("Clean up", log.executes[0].displayName);
  EXPECT_EQ(2, log.executes[0].lastInstall);
  EXPECT_EQ("", log.executes[1].displayName);
  ASSERT_EQ(2u, log.services.size());
  EXPECT_EQ("AppUpdate", log.services[0].name);
  EXPECT_EQ(2, log.services[0].lastInstall);
  // The log's directory and C:\X, so the Made Dir that cuts the broken icon is still read.
  EXPECT_EQ(2u, log.dirs.size());
}

TEST_F(ReaderTest, EditedFiles) {
  machine.missingFiles = {"C:\\GONE.TXT"};
  machine.removableB = true;
  ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T",
                              "File Edit: C:\\AUTOEXEC.BAT", "Backup Copy: C:\\AUTOEXEC.B01",
                              "File Edit: C:\\GONE.TXT", "Backup Copy: C:\\GONE.B01",
                              "File Edit: B:\\X.TXT", "Backup Copy: B:\\X.B01",
                              "File Edit: C:\\NOBACKUP.TXT", "Made Dir: C:\\AFTER",
                              "*** 2", "File Edit: c:\\autoexec.bat", "Backup Copy: C:\\AUTOEXEC.B02"})));
  // GONE.TXT is missing, X.TXT is on a drive the machine calls removable and NOBACKUP.TXT has no
  // Backup Copy, so only AUTOEXEC.BAT stays; its lowercase repeat keeps the first spelling but
  // takes the later backup and section.
  ASSERT_EQ(1u, log.edits.size());
  EXPECT_EQ("C:\\AUTOEXEC.BAT", log.edits[0].path);
  EXPECT_EQ("C:\\AUTOEXEC.B02", log.edits[0].backupPath);
  EXPECT_EQ(2, log.edits[0].lastInstall);
  EXPECT_EQ("C:\\AFTER\\", log.dirs.back().path);
}

TEST_F(ReaderTest, GarbageAndStrayLinesAreSkipped) {
  std::string garbage;
  // Every byte value but CR, so the line holds NUL, LF and high bytes yet ends only at its CR LF.
  for (int i = 0; i < 256; ++i) garbage += static_cast<char>(i == '\r' ? 'x' : i);
  ReadItems({"Backup Copy: C:\\STRAY", "Link Info: stray", "INI Old: x", "Icon Cmd: x", "Execute Name: x",
             garbage, std::string(10000, '|'), "File Copy: C:\\" + std::string(5000, 'Q'), "Unknown: line",
             "File Copy: C:\\APP\\LAST.EXE | s"});
  ASSERT_EQ(2u, log.files.size());
  // 14 of the 2047 kept bytes are "File Copy: C:\", leaving 2033 Q's in the path.
  EXPECT_EQ("C:\\" + std::string(2047 - 14, 'Q'), log.files[0].path);  // the line was cut at 2,047
  EXPECT_EQ("C:\\APP\\LAST.EXE", log.files[1].path);
}

}  // namespace
}  // namespace dellwyn::testing
