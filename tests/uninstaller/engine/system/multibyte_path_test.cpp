// Paths in a double-byte code page. In Shift-JIS (code page 932) the second byte of a
// character can be 0x5C or 0x7E, the codes of "\" and "~": a byte-wise scan would split
// "\x95\x5C" (a kanji) into a path component and would take "\x81\x7E" (the sign "×") for a
// short name. The CTest entry dellwyn_path_tests_shift_jis runs these tests under that code
// page; other runs skip them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/system/path_helpers_win32.h"
#include "scratch_directory_win32.h"

namespace dellwyn {
namespace {

using testing::CurrentDirectoryScope;
using testing::MakeDirectory;
using testing::MakeFile;
using testing::ScratchDirectory;
using testing::SystemShortPath;
using testing::TreeEntries;

const std::string kKanjiEndingIn5C = "\x95\x5C";
const std::string kSignEndingIn7E = "\x81\x7E";

std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

class MultiBytePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* expected = std::getenv("DELLWYN_EXPECTED_CODE_PAGE")) {
      ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
    }
    if (!IsDBCSLeadByte(static_cast<BYTE>(kKanjiEndingIn5C[0]))) {
      GTEST_SKIP() << "needs the Shift-JIS code page (CTest entry dellwyn_path_tests_shift_jis)";
    }
    scratch_.emplace();
    MakeDirectory(Scratch() / (kKanjiEndingIn5C + " Long Name"));
    MakeFile(Scratch() / (kKanjiEndingIn5C + " Long Name\\Inner Long File.txt"));
    MakeDirectory(Scratch() / kKanjiEndingIn5C);
    MakeDirectory(Scratch() / (kSignEndingIn7E + " Long Name"));
  }

  const ScratchDirectory& Scratch() const { return *scratch_; }

  std::optional<ScratchDirectory> scratch_;
};

TEST_F(MultiBytePathTest, TrailByte5CDoesNotEndAComponent) {
  const struct {
    std::string existingPart;
    std::string missingPart;
  } cases[] = {
      {kKanjiEndingIn5C + " Long Name\\Inner Long File.txt", ""},
      {kKanjiEndingIn5C + " Long Name", ""},
      {kKanjiEndingIn5C, ""},
      {kKanjiEndingIn5C + " Long Name", "\\No Such File.txt"},
  };
  for (const auto& c : cases) {
    const std::string existing = Scratch() / c.existingPart;
    const std::string path = existing + c.missingPart;
    const std::string shortPath = NormalizedPath(path, kShortForm);
    EXPECT_EQ(shortPath, SystemShortPath(existing) + c.missingPart) << path;
    EXPECT_EQ(NormalizedPath(shortPath, kLongForm), path) << shortPath;
  }
}

// The path holds the byte "~" only as the second half of a character: it holds no short
// name and its long form is the path itself, although the file system spells it otherwise.
TEST_F(MultiBytePathTest, TrailByte7EIsNoTilde) {
  const std::string written = AsciiUpper(Scratch().path()) + "\\" + kSignEndingIn7E + " LONG NAME";
  ASSERT_TRUE(FileExists(written));
  ASSERT_NE(written, Scratch() / (kSignEndingIn7E + " Long Name"));
  EXPECT_EQ(NormalizedPath(written, kLongForm), written);

  const std::string path = Scratch() / (kSignEndingIn7E + " Long Name");
  EXPECT_EQ(NormalizedPath(SystemShortPath(path), kLongForm), path);
}

// A current directory that ends in a character whose second byte is 0x5C does not end in a
// backslash: the bare name needs one.
TEST_F(MultiBytePathTest, CurrentDirectoryEndingInTrailByte5C) {
  const std::string directory = Scratch() / kKanjiEndingIn5C;
  CurrentDirectoryScope inDirectory(directory);
  char current[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, current), 0u);
  ASSERT_EQ(std::string(current).back(), '\x5C') << current;

  EXPECT_EQ(NormalizedPath("New File Name.txt", kShortForm),
            SystemShortPath(directory) + "\\New File Name.txt");
}

TEST_F(MultiBytePathTest, DirectoryChainSplitsOnlyAtBackslashes) {
  ScratchDirectory scratch;
  CreateDirectoryChain(scratch / (kKanjiEndingIn5C + "\\Sub Dir\\" + kKanjiEndingIn5C + "\\F.TXT"));
  EXPECT_EQ(TreeEntries(scratch.path()),
            (std::vector<std::string>{kKanjiEndingIn5C, kKanjiEndingIn5C + "\\Sub Dir",
                                      kKanjiEndingIn5C + "\\Sub Dir\\" + kKanjiEndingIn5C}));
}

}  // namespace
}  // namespace dellwyn
