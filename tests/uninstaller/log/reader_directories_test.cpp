// Directory records over many "Made Dir: " and "File Tree: " lines: the records the reader
// keeps, found through its index, are those of the rule applied record by record in order.
#include "text/log_text.h"
#include "reader_fixture.h"
#include "split_mix_random.h"

namespace dellwyn::testing {
namespace {

// The rules as written, over the list in order.
void MadeDirByTheRule(std::vector<DirItem>& dirs, const std::string& value, InstallNumber n) {
  const std::string dir = value + "\\";
  for (DirItem& known : dirs) {
    if (AgreeOverShorter(known.path, dir)) {
      if (dir.size() < known.path.size()) known.path = dir;
      known.madeInstall = n;
      return;
    }
  }
  dirs.push_back({dir, false, 0, n});
}

void FileTreeByTheRule(std::vector<DirItem>& dirs, const std::string& dir, InstallNumber n) {
  for (DirItem& known : dirs) {
    if (SameBytesIgnoringCase(known.path, dir)) {
      known.treeInstall = n;
      known.madeInstall = n;
      return;
    }
  }
  dirs.push_back({dir, false, n, n});
}

// A directory from a handful of names in either case, so that one often holds another.
std::string RandomDirectory(SplitMixRandom& random) {
  static const char* const kNames[] = {"APP", "app", "Data", "DATA", "A", "AB", "Sub", "SUB"};
  std::string dir = random.Below(4) == 0 ? "c:" : "C:";
  const std::size_t depth = 1 + random.Below(4);
  for (std::size_t i = 0; i < depth; ++i) dir += std::string("\\") + random.Pick(kNames);
  return dir;
}

std::string Describe(const std::vector<DirItem>& dirs) {
  std::string text;
  for (const DirItem& dir : dirs) {
    text += dir.path + " tree " + std::to_string(dir.treeInstall) + " made " + std::to_string(dir.madeInstall) + "\n";
  }
  return text;
}

TEST_F(ReaderTest, DirectoryRecordsFollowTheRuleOverManyLinesInAnyOrder) {
  ReadItems({});
  const std::vector<DirItem> logDirectory = log.dirs;
  ASSERT_EQ(1u, logDirectory.size());
  for (std::uint64_t seed = 1; seed <= 150; ++seed) {
    SplitMixRandom random(seed);
    std::vector<DirItem> expected = logDirectory;
    std::string bytes = LogBytes({"***  Test log", "Title: Test"});
    InstallNumber n = 1;
    for (int line = 0; line < 120; ++line) {
      const std::string dir = RandomDirectory(random);
      switch (random.Below(6)) {
        case 0:
          bytes += "***  Next section\r\n";
          ++n;
          break;
        case 1:
          bytes += "File Tree: " + dir + "\r\n";
          FileTreeByTheRule(expected, dir + "\\", n);
          break;
        case 2:
          bytes += "File Tree: " + dir + "\\*.*\r\n";
          FileTreeByTheRule(expected, dir + "\\", n);
          break;
        case 3:
          bytes += "File Tree: " + dir + "\\*.DLL\r\n";
          FileTreeByTheRule(expected, dir + "\\*.DLL", n);
          break;
        default:
          bytes += "Made Dir: " + dir + "\r\n";
          MadeDirByTheRule(expected, dir, n);
      }
    }
    ASSERT_EQ(0, Read(bytes)) << "seed " << seed;
    ASSERT_EQ(Describe(expected), Describe(log.dirs)) << "seed " << seed;
  }
}

}  // namespace
}  // namespace dellwyn::testing
