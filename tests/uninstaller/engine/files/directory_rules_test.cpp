// How a path splits into the directories above it and from its pattern, and the WININIT.INI
// lines that delete a file at the next start of Windows 9x.
#include "engine/files/core/directory_rules.h"
#include "text/log_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dellwyn {
namespace {

struct AncestorsCase {
  const char* path;
  std::vector<std::string> steps;
};

class Ancestors : public ::testing::TestWithParam<AncestorsCase> {};

TEST_P(Ancestors, EveryDirectoryOnTheWayIsAStepWhateverTheSeparator) {
  EXPECT_EQ(GetParam().steps, PathAndItsAncestors(GetParam().path)) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Ancestors,
    ::testing::Values(AncestorsCase{"C:\\APP\\DATA", {"C:\\", "C:\\APP", "C:\\APP\\DATA"}},
                      AncestorsCase{"C:\\APP\\DATA\\", {"C:\\", "C:\\APP", "C:\\APP\\DATA"}},
                      AncestorsCase{"C:\\", {"C:\\"}},
                      // The steps are spelled as given; the system resolves each as it would.
                      AncestorsCase{"C:\\APP\\..\\WINDOWS\\FONTS",
                                    {"C:\\", "C:\\APP", "C:\\APP\\..", "C:\\APP\\..\\WINDOWS",
                                     "C:\\APP\\..\\WINDOWS\\FONTS"}},
                      AncestorsCase{"C:\\WINDOWS/FONTS", {"C:\\", "C:\\WINDOWS", "C:\\WINDOWS/FONTS"}},
                      AncestorsCase{"C:/WINDOWS", {"C:/", "C:/WINDOWS"}},
                      AncestorsCase{"C:\\\\WINDOWS\\\\FONTS", {"C:\\", "C:\\\\WINDOWS", "C:\\\\WINDOWS\\\\FONTS"}},
                      AncestorsCase{"\\\\server\\share\\APP", {"\\\\server\\share\\", "\\\\server\\share\\APP"}},
                      AncestorsCase{"\\\\server\\share", {"\\\\server\\share"}},
                      AncestorsCase{"\\\\?\\C:\\Windows\\Fonts",
                                    {"\\\\?\\C:\\", "\\\\?\\C:\\Windows", "\\\\?\\C:\\Windows\\Fonts"}},
                      AncestorsCase{"\\\\.\\C:\\Windows", {"\\\\.\\C:\\", "\\\\.\\C:\\Windows"}},
                      AncestorsCase{"", {}}));

TEST(ShareRoot, OnlyTheServerAndShareThemselves) {
  EXPECT_TRUE(IsShareRoot("\\\\server\\share"));
  EXPECT_TRUE(IsShareRoot("\\\\server"));
  EXPECT_FALSE(IsShareRoot("\\\\server\\share\\APP"));
  EXPECT_FALSE(IsShareRoot("C:\\APP"));
}

TEST(SameBytesIgnoringCase, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(SameBytesIgnoringCase("C:\\Program Files", "c:\\PROGRAM FILES"));
  EXPECT_FALSE(SameBytesIgnoringCase("C:\\A", "C:\\A\\"));
  EXPECT_FALSE(SameBytesIgnoringCase("@", "`"));
  EXPECT_FALSE(SameBytesIgnoringCase("\xC0", "\xE0"));
}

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

// Shift-JIS 0x95 0x5C has the backslash's code as its second byte: no split there.
TEST(DirectoryPattern, WildcardsSplitAtAWholeBackslash) {
  const LeadBytes shiftJisLike([](unsigned char byte) { return byte >= 0x81 && byte <= 0x9F; });
  const DirectoryPattern split = SplitDirectoryPattern("C:\\APP\\\x95\\*.TXT", shiftJisLike);
  EXPECT_EQ("C:\\APP", split.directory);
  EXPECT_EQ("\\\x95\\*.TXT", split.pattern);
  const DirectoryPattern inFolder = SplitDirectoryPattern("C:\\\x95\\\\*.TXT", shiftJisLike);
  EXPECT_EQ("C:\\\x95\\", inFolder.directory);
  EXPECT_EQ("\\*.TXT", inFolder.pattern);
}

// Only a drive root ends in its separator; a folder whose last character is Shift-JIS 0x95 0x5C
// still needs one.
TEST(PathInDirectory, JoinsWithOneBackslashExceptAfterADriveRoot) {
  const struct {
    const char* directory;
    const char* path;
  } cases[] = {
      {"C:\\", "C:\\NOTES.TXT"},
      {"C:\\APP", "C:\\APP\\NOTES.TXT"},
      {"C:\\\x95\\", "C:\\\x95\\\\NOTES.TXT"},
      {"\\\\SERVER\\SHARE", "\\\\SERVER\\SHARE\\NOTES.TXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.path, PathInDirectory(c.directory, "NOTES.TXT")) << c.directory;
}

TEST(Wininit, ANewFileGetsTheRenameSection) {
  EXPECT_EQ("[rename]\r\nNUL=C:\\TEMP\\QRV1A2B.EXE\r\n", WininitAddition("", false, "C:\\TEMP\\QRV1A2B.EXE"));
}

TEST(Wininit, AnExistingFileGetsOneMoreLine) {
  EXPECT_EQ("NUL=C:\\B.EXE\r\n", WininitAddition("[rename]\r\nNUL=C:\\A.EXE\r\n", true, "C:\\B.EXE"));
  EXPECT_EQ("NUL=C:\\B.EXE\r\n", WininitAddition("", true, "C:\\B.EXE"));
}

TEST(Wininit, ALastLineWithoutItsBreakIsNotJoinedToTheNewOne) {
  EXPECT_EQ("\r\nNUL=C:\\B.EXE\r\n", WininitAddition("[rename]\r\nNUL=C:\\A.EXE", true, "C:\\B.EXE"));
}

struct RootCase {
  const char* path;
  std::optional<std::vector<std::string>> expected;
};

TEST(PathsFromRoot, FromTheDriveOrShareRootDownToThePath) {
  const RootCase cases[] = {
      {"C:\\Apps\\Old App\\INSTALL.LOG", {{"C:\\", "C:\\Apps", "C:\\Apps\\Old App", "C:\\Apps\\Old App\\INSTALL.LOG"}}},
      {"c:\\INSTALL.LOG", {{"c:\\", "c:\\INSTALL.LOG"}}},
      {"\\\\server\\share\\App\\INSTALL.LOG",
       {{"\\\\server\\share\\", "\\\\server\\share\\App", "\\\\server\\share\\App\\INSTALL.LOG"}}},
      {"C:\\Apps\\", {{"C:\\", "C:\\Apps"}}},
      // Not from a root, or with an empty component: nothing to judge by.
      {"\\\\?\\C:\\Apps\\INSTALL.LOG", std::nullopt},
      {"\\\\.\\C:\\Apps\\INSTALL.LOG", std::nullopt},
      {"\\\\server\\INSTALL.LOG", std::nullopt},
      {"\\\\server\\\\share\\INSTALL.LOG", std::nullopt},
      {"C:\\Apps\\\\INSTALL.LOG", std::nullopt},
      {"C:INSTALL.LOG", std::nullopt},
      {"Apps\\INSTALL.LOG", std::nullopt},
      {"", std::nullopt},
  };
  for (const RootCase& c : cases) EXPECT_EQ(c.expected, PathsFromRoot(c.path, LeadBytes())) << c.path;
}

TEST(PathsFromRoot, ABackslashInsideADoubleByteCharacterSplitsNothing) {
  const LeadBytes shiftJis([](unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); });
  // "C:\" then a folder whose one character is 0x95 0x5C ("\" as its second byte), then the log.
  const std::string path = "C:\\\x95\\\\INSTALL.LOG";
  const std::optional<std::vector<std::string>> expected =
      std::vector<std::string>{"C:\\", "C:\\\x95\\", "C:\\\x95\\\\INSTALL.LOG"};
  EXPECT_EQ(expected, PathsFromRoot(path, shiftJis));
  // Read byte by byte the same path has an empty component.
  EXPECT_EQ(std::nullopt, PathsFromRoot(path, LeadBytes()));
}

}  // namespace
}  // namespace dellwyn
