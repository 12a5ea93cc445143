// NormalizePath against real directories: the expected short names are whatever the file
// system hands out (Wine's differ from Windows'), asked through GetShortPathNameA.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/path_helpers_win32.h"
#include "scratch_directory_win32.h"

namespace dellwyn {
namespace {

using testing::CurrentDirectoryScope;
using testing::LastComponent;
using testing::MakeDirectory;
using testing::MakeFile;
using testing::ScratchDirectory;
using testing::SystemShortPath;

// The components after a drive path's root, split at backslashes.
std::vector<std::string> ComponentsAfterDrive(const std::string& path) {
  std::vector<std::string> components;
  std::string current;
  for (std::size_t at = 3; at < path.size(); ++at) {
    if (path[at] == '\\') {
      components.push_back(current);
      current.clear();
    } else {
      current += path[at];
    }
  }
  components.push_back(current);
  return components;
}

// A DOS name: up to eight characters, optionally a dot and up to three more, no space.
bool IsEightDotThree(const std::string& name) {
  if (name.empty() || name.find(' ') != std::string::npos) return false;
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return name.size() <= 8;
  return dot >= 1 && dot <= 8 && name.size() - dot - 1 <= 3 &&
         name.find('.', dot + 1) == std::string::npos;
}

std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

class NormalizePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirectory(scratch / "Long Directory Name");
    MakeFile(scratch / "Long Directory Name\\Another Long Name.txt");
    MakeFile(scratch / "Long Directory Name\\SHORT.TXT");
    MakeDirectory(scratch / "lower");
    MakeFile(scratch / "lower\\name with.many.dots.ext");
    MakeDirectory(scratch / "Mixed Case Dir");
  }

  ScratchDirectory scratch;
};

// Paths below the scratch directory, written in long form, that exist.
const char* const kExistingPaths[] = {
    "Long Directory Name",
    "Long Directory Name\\Another Long Name.txt",
    "Long Directory Name\\SHORT.TXT",
    "lower",
    "lower\\name with.many.dots.ext",
    "Mixed Case Dir",
};

TEST_F(NormalizePathTest, ShortFormNamesEachComponentByItsShortName) {
  for (const char* relative : kExistingPaths) {
    const std::string path = scratch / relative;
    const std::string shortPath = NormalizedPath(path, kShortForm);
    EXPECT_EQ(shortPath, SystemShortPath(path)) << relative;
    for (const std::string& component : ComponentsAfterDrive(shortPath)) {
      EXPECT_TRUE(IsEightDotThree(component)) << component << " in " << shortPath;
    }
    EXPECT_TRUE(FileExists(shortPath)) << shortPath;
  }
}

TEST_F(NormalizePathTest, LongFormNamesEachComponentByItsFullName) {
  for (const char* relative : kExistingPaths) {
    const std::string path = scratch / relative;
    const std::string shortPath = SystemShortPath(path);
    ASSERT_NE(shortPath.find('~'), std::string::npos) << shortPath;
    EXPECT_EQ(NormalizedPath(shortPath, kLongForm), path) << shortPath;
  }
}

TEST_F(NormalizePathTest, ShortThenLongFormGivesThePathBack) {
  for (const char* relative : kExistingPaths) {
    const std::string path = scratch / relative;
    EXPECT_EQ(NormalizedPath(NormalizedPath(path, kShortForm), kLongForm), path) << relative;
  }
}

// A name that already is a DOS name has no alternate; the file system's own spelling
// stands, also when the path wrote it in another case.
TEST_F(NormalizePathTest, DosNamesKeepTheirSpellingOnDisk) {
  const struct {
    const char* written;
    const char* onDisk;
  } cases[] = {
      {"Long Directory Name\\SHORT.TXT", "Long Directory Name\\SHORT.TXT"},
      {"Long Directory Name\\short.txt", "Long Directory Name\\SHORT.TXT"},
      {"lower", "lower"},
      {"LOWER", "lower"},
  };
  for (const auto& c : cases) {
    const std::string shortPath = NormalizedPath(scratch / c.written, kShortForm);
    EXPECT_EQ(LastComponent(shortPath), LastComponent(c.onDisk)) << c.written;
    EXPECT_EQ(shortPath, SystemShortPath(scratch / c.onDisk)) << c.written;
  }
}

// Only paths that hold short names are lengthened: without a "~" nothing is looked up, not
// even the drive letter changes, although the file system spells these paths differently.
TEST_F(NormalizePathTest, LongFormOfAPathWithoutTildeIsThePathItself) {
  const std::string lowerDrive = "c" + scratch.path().substr(1);
  ASSERT_EQ(scratch.path().substr(0, 2), "C:") << "the temporary directory is expected on C:";
  const std::string cases[] = {
      AsciiUpper(scratch / "Long Directory Name\\Another Long Name.txt"),
      lowerDrive + "\\lower\\name with.many.dots.ext",
      "c:\\windows",
      "relative\\No Such File.txt",
      "No Such File.txt",
      "",
  };
  for (const std::string& path : cases) {
    EXPECT_EQ(NormalizedPath(path, kLongForm), path);
  }
  EXPECT_TRUE(FileExists(cases[0])) << "the case-blind lookup would have found it";
}

TEST_F(NormalizePathTest, LongFormLooksUpEveryComponentOnceATildeIsThere) {
  const std::string full = scratch / "Long Directory Name\\Another Long Name.txt";
  const std::string fileAlternate = LastComponent(SystemShortPath(full));
  ASSERT_NE(fileAlternate.find('~'), std::string::npos);
  // The directories written in the wrong case come back as the file system spells them.
  const std::string written = AsciiUpper(scratch / "Long Directory Name") + "\\" + fileAlternate;
  EXPECT_EQ(NormalizedPath(written, kLongForm), full);
}

TEST_F(NormalizePathTest, DriveLetterIsUpperCased) {
  const std::string full = scratch / "Long Directory Name\\Another Long Name.txt";
  const std::string lowerDrive = "c" + full.substr(1);
  ASSERT_EQ(full.substr(0, 2), "C:");

  const std::string shortPath = NormalizedPath(lowerDrive, kShortForm);
  EXPECT_EQ(shortPath.substr(0, 3), "C:\\");
  EXPECT_EQ(shortPath, SystemShortPath(full));

  const std::string lowerShort = "c" + SystemShortPath(full).substr(1);
  EXPECT_EQ(NormalizedPath(lowerShort, kLongForm), full);
}

TEST_F(NormalizePathTest, PathOnAMissingDriveOnlyGetsItsLetterUpperCased) {
  ASSERT_FALSE(FileExists("Q:\\")) << "the test needs a drive letter that is not mapped";
  EXPECT_EQ(NormalizedPath("q:\\No Such Dir\\File Name.txt", kShortForm),
            "Q:\\No Such Dir\\File Name.txt");
  EXPECT_EQ(NormalizedPath("q:\\NOSUCH~1\\FILE~1.TXT", kLongForm), "Q:\\NOSUCH~1\\FILE~1.TXT");
}

// Components before the first missing one are converted; it and everything after it stay
// as written, also a name that does exist elsewhere.
TEST_F(NormalizePathTest, MissingComponentsStayAsWritten) {
  const struct {
    const char* existingPart;
    const char* missingPart;
  } cases[] = {
      {"Long Directory Name", "Not There Yet\\Inner Dir\\File Name.txt"},
      {"Long Directory Name", "New File Name.txt"},
      {"Long Directory Name", "Not There Yet\\Another Long Name.txt"},
      {"lower", "Not There Yet\\Long Directory Name\\SHORT.TXT"},
      {"Long Directory Name", "NOTTHE~1\\INNER~1\\FILE~1.TXT"},
  };
  for (const auto& c : cases) {
    const std::string existing = scratch / c.existingPart;
    const std::string existingShort = SystemShortPath(existing);
    const std::string missing = std::string("\\") + c.missingPart;

    EXPECT_EQ(NormalizedPath(existing + missing, kShortForm), existingShort + missing)
        << c.missingPart;
    EXPECT_EQ(NormalizedPath(existingShort + missing, kLongForm), existing + missing)
        << c.missingPart;
  }
}

TEST_F(NormalizePathTest, TrailingBackslashStays) {
  const std::string directory = scratch / "Long Directory Name";
  EXPECT_EQ(NormalizedPath(directory + "\\", kShortForm), SystemShortPath(directory) + "\\");
  EXPECT_EQ(NormalizedPath(SystemShortPath(directory) + "\\", kLongForm), directory + "\\");
}

// A path without any backslash is a name in the current directory.
TEST_F(NormalizePathTest, BareNameIsTakenFromTheCurrentDirectory) {
  const std::string directory = scratch / "Long Directory Name";
  const std::string directoryShort = SystemShortPath(directory);
  const std::string alternate =
      LastComponent(SystemShortPath(directory + "\\Another Long Name.txt"));
  CurrentDirectoryScope inDirectory(directory);

  const struct {
    std::string name;
    bool longForm;
    std::string expected;
  } cases[] = {
      {"Another Long Name.txt", kShortForm, directoryShort + "\\" + alternate},
      {"SHORT.TXT", kShortForm, directoryShort + "\\SHORT.TXT"},
      {"No Such File.txt", kShortForm, directoryShort + "\\No Such File.txt"},
      {alternate, kLongForm, directory + "\\Another Long Name.txt"},
      // Without a "~" the long form does not even make the name absolute.
      {"Another Long Name.txt", kLongForm, "Another Long Name.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizedPath(c.name, c.longForm), c.expected)
        << c.name << (c.longForm ? " (long form)" : " (short form)");
  }
}

TEST_F(NormalizePathTest, BareNameInADriveRootGetsOneBackslash) {
  CurrentDirectoryScope inRoot("C:\\");
  EXPECT_EQ(NormalizedPath("No Such File.dellwyn", kShortForm), "C:\\No Such File.dellwyn");
  EXPECT_EQ(NormalizedPath("NOSUCH~1.DEL", kLongForm), "C:\\NOSUCH~1.DEL");
}

// A relative path that holds a backslash is not made absolute; its components are found
// from the current directory.
TEST_F(NormalizePathTest, RelativePathStaysRelative) {
  CurrentDirectoryScope inScratch(scratch.path());
  const std::string fullShort =
      SystemShortPath(scratch / "Long Directory Name\\Another Long Name.txt");
  const std::string relativeShort = fullShort.substr(SystemShortPath(scratch.path()).size() + 1);
  EXPECT_EQ(NormalizedPath("Long Directory Name\\Another Long Name.txt", kShortForm),
            relativeShort);
  EXPECT_EQ(NormalizedPath(relativeShort, kLongForm), "Long Directory Name\\Another Long Name.txt");
}

}  // namespace
}  // namespace dellwyn
