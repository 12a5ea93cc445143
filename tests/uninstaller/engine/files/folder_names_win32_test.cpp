// Whether a file exists, answered from its folder's listing, against the system's own answer
// for the same path.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/files/folder_names_win32.h"
#include "scratch_directory_win32.h"

namespace dellwyn {
namespace {

using testing::MakeDirectory;
using testing::MakeFile;
using testing::ScratchDirectory;
using testing::SystemShortPath;

bool SystemSaysExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(FolderNames, EverySpellingIsAnsweredAsTheSystemAnswersIt) {
  ScratchDirectory scratch;
  MakeFile(scratch / "Alpha.txt");
  MakeFile(scratch / "a long file name.data");
  MakeDirectory(scratch / "Sub");
  MakeFile(scratch / "Sub\\inner.dll");
  const std::string shortPath = SystemShortPath(scratch / "a long file name.data");
  ASSERT_FALSE(shortPath.empty());
  const std::string shortName = shortPath.substr(shortPath.rfind('\\') + 1);

  const std::string paths[] = {
      scratch / "Alpha.txt",        scratch / "ALPHA.TXT",    scratch / "alpha.txt",
      scratch / "a long file name.data", scratch / shortName,  scratch / "Sub",
      scratch / "sub\\INNER.DLL",   scratch / "missing.txt",  scratch / "Alpha.tx",
      scratch / "Alpha.txt.",       scratch / "Alpha.txt ",   scratch / "Alph*.txt",
      scratch / "Alph?.txt",        scratch / "nowhere\\Alpha.txt",
      scratch / "Sub\\..\\Alpha.txt", scratch / "Sub\\.",
  };
  FolderNames names;
  // Often enough that every folder has been listed and answers from its listing.
  for (int round = 0; round < 12; ++round) {
    for (const std::string& path : paths) {
      EXPECT_EQ(SystemSaysExists(path), names.Exists(path)) << path << " (round " << round << ")";
    }
  }
}

TEST(FolderNames, AFolderThatCannotBeListedIsAskedPathByPath) {
  ScratchDirectory scratch;
  MakeFile(scratch / "plain.txt");
  FolderNames names;
  // "plain.txt\\x" has a file where its folder would be: no listing, and no such path.
  for (int round = 0; round < 12; ++round) {
    EXPECT_FALSE(names.Exists(scratch / "plain.txt\\x"));
    EXPECT_TRUE(names.Exists(scratch / "plain.txt"));
  }
}

}  // namespace
}  // namespace dellwyn
