// Which directories are never removed, how a directory path splits from its pattern, and the
// WININIT.INI lines that delete a file at the next start of Windows 9x.
#include "directory_rules.h"

#include <gtest/gtest.h>

namespace dellwyn {
namespace {

// One directory and whether IsRefusedDirectory must refuse it, given the Windows directory
// "C:\WINDOWS", the system directory "C:\WINDOWS\SYSTEM32" and the program-files parent "C:\APPS".
struct RefusalCase {
  const char* directory;
  bool refused;
};

class RefusedDirectory : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedDirectory, ProtectsRootsAndTheSystemsOwnDirectories) {
  EXPECT_EQ(GetParam().refused,
            IsRefusedDirectory(GetParam().directory, "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM32", "C:\\APPS"))
      << GetParam().directory;
}

// The comparison ignores letter case ("c:\windows" and "c:\apps" are refused) but takes the whole
// path, so "C:\WINDOWSX" and the subdirectory "C:\WINDOWS\TEMP" pass; the root forms "C:\" and
// "C:" and the empty path are refused.
INSTANTIATE_TEST_SUITE_P(Directories, RefusedDirectory,
                         ::testing::Values(RefusalCase{"C:\\", true}, RefusalCase{"C:", true}, RefusalCase{"", true},
                                           RefusalCase{"C:\\WINDOWS", true}, RefusalCase{"c:\\windows", true},
                                           RefusalCase{"C:\\Windows\\System32", true}, RefusalCase{"c:\\apps", true},
                                           RefusalCase{"C:\\WINDOWS\\TEMP", false},
                                           RefusalCase{"C:\\APPS\\Demo Writer", false},
                                           RefusalCase{"C:\\WINDOWSX", false}, RefusalCase{"D:\\X", false}));

TEST(RefusedDirectory, AnUnknownProgramFilesParentRefusesNothingMore) {
  // With an empty program-files parent, only roots and the two system directories stay refused, so
  // "D:\APPS" passes.
  EXPECT_FALSE(IsRefusedDirectory("D:\\APPS", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM32", ""));
}

TEST(EqualsIgnoringCase, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(EqualsIgnoringCase("C:\\Program Files", "c:\\PROGRAM FILES"));
  // A trailing backslash makes the texts differ, so it is not treated as the same directory.
  EXPECT_FALSE(EqualsIgnoringCase("C:\\A", "C:\\A\\"));
  // '@' and '`' differ by the same bit as an upper and lower case letter, but they are not
  // letters, so they must stay unequal; so must the bytes 0xC0 and 0xE0 outside ASCII.
  EXPECT_FALSE(EqualsIgnoringCase("@", "`"));
  EXPECT_FALSE(EqualsIgnoringCase("\xC0", "\xE0"));
}

// The pattern keeps its leading backslash; a path without a wildcard is a whole directory with
// "\*.*", and "*.TMP" without any backslash becomes the directory itself with "\*.*".
TEST(DirectoryPattern, WildcardsSplitAtTheLastBackslash) {
  const DirectoryPattern help = SplitDirectoryPattern("C:\\APP\\HELP\\*.HLP");
  EXPECT_EQ("C:\\APP\\HELP", help.directory);
  EXPECT_EQ("\\*.HLP", help.pattern);
  const DirectoryPattern plain = SplitDirectoryPattern("C:\\APP\\DATA");
  EXPECT_EQ("C:\\APP\\DATA", plain.directory);
  EXPECT_EQ("\\*.*", plain.pattern);
  const DirectoryPattern bare = SplitDirectoryPattern("*.TMP");
  EXPECT_EQ("*.TMP", bare.directory);
  EXPECT_EQ("\\*.*", bare.pattern);
}

TEST(Wininit, ANewFileGetsTheRenameSection) {
  // With no file yet (false), the addition opens the "[rename]" section; each deletion is a
  // "NUL=path" line ended by CRLF.
  EXPECT_EQ("[rename]\r\nNUL=C:\\TEMP\\QRV1A2B.EXE\r\n", WininitAddition("", false, "C:\\TEMP\\QRV1A2B.EXE"));
}

TEST(Wininit, AnExistingFileGetsOneMoreLine) {
  EXPECT_EQ("NUL=C:\\B.EXE\r\n", WininitAddition("[rename]\r\nNUL=C:\\A.EXE\r\n", true, "C:\\B.EXE"));
  // Once the file exists only the line is added, even when its content is empty.
  EXPECT_EQ("NUL=C:\\B.EXE\r\n", WininitAddition("", true, "C:\\B.EXE"));
}

TEST(Wininit, ALastLineWithoutItsBreakIsNotJoinedToTheNewOne) {
  // Content that does not end in a line break gets a CRLF first, so the old last line and the new
  // one stay apart.
  EXPECT_EQ("\r\nNUL=C:\\B.EXE\r\n", WininitAddition("[rename]\r\nNUL=C:\\A.EXE", true, "C:\\B.EXE"));
}

}  // namespace
}  // namespace dellwyn
