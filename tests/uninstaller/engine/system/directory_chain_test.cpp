// CreateDirectoryChain and FileExists against real directories.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/path_helpers_win32.h"
#include "scratch_directory_win32.h"

namespace dellwyn {
namespace {

using testing::IsDirectory;
using testing::MakeDirectory;
using testing::MakeFile;
using testing::ScratchDirectory;
using testing::TreeEntries;

using Entries = std::vector<std::string>;

// Each case gets a fresh scratch directory, so the tree listed afterwards holds only what
// CreateDirectoryChain made: every directory before the last backslash, never the name after it,
// and for "A\\B\\" the empty last part makes nothing.
TEST(CreateDirectoryChainTest, CreatesTheDirectoriesOnTheWayButNotTheFile) {
  const struct {
    const char* filePath;  // below a fresh scratch directory
    // Compared as an ordered vector, so the entries must be written in the order TreeEntries
    // returns them.
    Entries treeAfter;
  } cases[] = {
      {"A\\B\\F.TXT", {"A", "A\\B"}},
      {"F.TXT", {}},
      {"Long One\\Long Two\\Long Three\\file name.dat",
       {"Long One", "Long One\\Long Two", "Long One\\Long Two\\Long Three"}},
      {"A\\B\\", {"A", "A\\B"}},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    const std::string filePath = scratch / c.filePath;
    CreateDirectoryChain(filePath);
    EXPECT_EQ(TreeEntries(scratch.path()), c.treeAfter) << c.filePath;
    for (const std::string& directory : c.treeAfter) {
      // TreeEntries would also list a file of that name; this checks that each one is a directory.
      EXPECT_TRUE(IsDirectory(scratch / directory)) << directory;
    }
  }
}

TEST(CreateDirectoryChainTest, ExistingDirectoriesAndFilesAreLeftAlone) {
  ScratchDirectory scratch;
  MakeDirectory(scratch / "A");
  MakeFile(scratch / "A\\KEEP.TXT");
  MakeFile(scratch / "A\\F.TXT");

  CreateDirectoryChain(scratch / "A\\B\\F.TXT");
  // The second call on the same path finds the whole chain present and must change nothing,
  // neither the existing A nor its files.
  CreateDirectoryChain(scratch / "A\\B\\F.TXT");
  EXPECT_EQ(TreeEntries(scratch.path()), (Entries{"A", "A\\B", "A\\F.TXT", "A\\KEEP.TXT"}));

  // A file where a directory should be: the failures are passed over, nothing is made.
  CreateDirectoryChain(scratch / "A\\F.TXT\\C\\G.TXT");
  EXPECT_EQ(TreeEntries(scratch.path()), (Entries{"A", "A\\B", "A\\F.TXT", "A\\KEEP.TXT"}));
  // F.TXT is still a plain file: the call did not replace it with a directory.
  EXPECT_FALSE(IsDirectory(scratch / "A\\F.TXT"));
}

TEST(CreateDirectoryChainTest, PathsWithoutADirectoryPartMakeNothing) {
  ScratchDirectory scratch;
  // The current directory is the scratch directory, so anything a relative path created would
  // appear in its tree.
  testing::CurrentDirectoryScope inScratch(scratch.path());
  for (const char* filePath : {"", "F.TXT", "Long File Name.txt"}) {
    CreateDirectoryChain(filePath);
    EXPECT_EQ(TreeEntries(scratch.path()), Entries{}) << filePath;
  }
}

TEST(FileExistsTest, FilesAndDirectoriesExist) {
  ScratchDirectory scratch;
  MakeDirectory(scratch / "Long Directory Name");
  MakeFile(scratch / "Long Directory Name\\Another Long Name.txt");
  // Besides plain hits, the cases cover a trailing backslash, a different letter case, the
  // system's 8.3 spelling, a path that treats a file as a directory, and the empty string.
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {scratch.path(), true},
      {scratch / "Long Directory Name", true},
      {scratch / "Long Directory Name\\", true},
      {scratch / "Long Directory Name\\Another Long Name.txt", true},
      {scratch / "LONG DIRECTORY NAME\\another long name.TXT", true},
      {testing::SystemShortPath(scratch / "Long Directory Name\\Another Long Name.txt"), true},
      {scratch / "Long Directory Name\\No Such File.txt", false},
      {scratch / "No Such Dir\\Another Long Name.txt", false},
      {scratch / "Long Directory Name\\Another Long Name.txt\\x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
}

}  // namespace
}  // namespace dellwyn
