// The orders in which the uninstall benchmark's log lists the same files: every order names
// each file once, keeps each directory's files in the order they were installed, and has the
// shape its name promises; the removal loops are told the same installation as the benchmark.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_installation.h"

namespace {

using uninstall_bench::BenchInstallation;
using uninstall_bench::InstallationShape;
using uninstall_bench::LogOrder;

const char kFolder[] = "C:\\Scratch";

InstallationShape Shape(int directories, int filesPerDirectory) {
  InstallationShape shape;
  shape.directories = directories;
  shape.filesPerDirectory = filesPerDirectory;
  return shape;
}

std::string DirectoryOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

// The directory of each record in turn, and the length of each run of records in one directory.
std::vector<int> RunLengths(const std::vector<std::string>& files) {
  std::vector<int> runs;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i == 0 || DirectoryOf(files[i]) != DirectoryOf(files[i - 1])) runs.push_back(0);
    ++runs.back();
  }
  return runs;
}

struct ShapeCase {
  int directories, filesPerDirectory;
};
const ShapeCase kShapes[] = {{100, 100}, {200, 100}, {7, 3}, {3, 17}, {1, 5}, {1, 1}, {4, 0}};

TEST(BenchLogOrder, EveryOrderListsTheSameFilesEachOnceAndEachDirectoryInItsOwnOrder) {
  for (const ShapeCase& c : kShapes) {
    const InstallationShape shape = Shape(c.directories, c.filesPerDirectory);
    const BenchInstallation grouped(kFolder, shape, LogOrder::Grouped);
    ASSERT_EQ(grouped.Files().size(), static_cast<std::size_t>(shape.Files()));
    for (const LogOrder order : uninstall_bench::kLogOrders) {
      SCOPED_TRACE(std::string(uninstall_bench::LogOrderName(order)) + " " + std::to_string(c.directories) + "x" +
                   std::to_string(c.filesPerDirectory));
      const BenchInstallation installation(kFolder, shape, order);
      EXPECT_EQ(installation.Directories(), grouped.Directories());
      std::vector<std::string> sorted = installation.Files();
      std::sort(sorted.begin(), sorted.end());
      std::vector<std::string> expected = grouped.Files();
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(sorted, expected);
      EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
      // Within a directory the files come as they were installed (their names count up).
      std::map<std::string, std::string> lastOf;
      for (const std::string& file : installation.Files()) {
        std::string& last = lastOf[DirectoryOf(file)];
        EXPECT_LT(last, file);
        last = file;
      }
    }
  }
}

TEST(BenchLogOrder, GroupedListsDirectoryAfterDirectory) {
  const BenchInstallation installation(kFolder, Shape(7, 3), LogOrder::Grouped);
  EXPECT_EQ(RunLengths(installation.Files()), std::vector<int>(7, 3));
  EXPECT_EQ(DirectoryOf(installation.Files().front()), installation.Directories()[1]);
  EXPECT_EQ(DirectoryOf(installation.Files().back()), installation.Directories().back());
}

TEST(BenchLogOrder, InterleavedPutsRecordIInDirectoryIModDirectories) {
  for (const ShapeCase& c : {ShapeCase{100, 100}, ShapeCase{7, 3}, ShapeCase{3, 17}}) {
    const BenchInstallation installation(kFolder, Shape(c.directories, c.filesPerDirectory), LogOrder::Interleaved);
    const std::vector<std::string>& files = installation.Files();
    for (std::size_t i = 0; i < files.size(); ++i) {
      ASSERT_EQ(DirectoryOf(files[i]), installation.Directories()[1 + i % c.directories]) << i;
    }
    EXPECT_EQ(RunLengths(files), std::vector<int>(files.size(), 1));
  }
}

TEST(BenchLogOrder, RealLikeChangesDirectoryEveryOneToEightRecordsAndComesBack) {
  const BenchInstallation installation(kFolder, Shape(100, 100), LogOrder::RealLike);
  const std::vector<std::string>& files = installation.Files();
  const std::vector<int> runs = RunLengths(files);
  // The last directory with files left may take the end in one longer run.
  for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
    EXPECT_GE(runs[r], 1);
    EXPECT_LE(runs[r], 8) << "run " << r;
  }
  // Many changes of directory, as real logs have: between one in eight and one in two records.
  EXPECT_GT(runs.size(), files.size() / 8);
  EXPECT_LT(runs.size(), files.size() / 2);
  // Directories come back after others: far more runs than directories, and every directory
  // in more than one run.
  std::map<std::string, int> runsOf;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i == 0 || DirectoryOf(files[i]) != DirectoryOf(files[i - 1])) ++runsOf[DirectoryOf(files[i])];
  }
  EXPECT_EQ(runsOf.size(), 100u);
  for (const auto& [directory, count] : runsOf) EXPECT_GT(count, 1) << directory;
}

TEST(BenchLogOrder, RealLikeIsTheSameInEveryRun) {
  const InstallationShape shape = Shape(100, 100);
  EXPECT_EQ(BenchInstallation(kFolder, shape, LogOrder::RealLike).Files(),
            BenchInstallation("C:\\Scratch", shape, LogOrder::RealLike).Files());
}

TEST(BenchLogOrder, OrdersAreNamedAsTheCommandLinesSpellThem) {
  const std::map<std::string, LogOrder> names = {
      {"grouped", LogOrder::Grouped}, {"interleaved", LogOrder::Interleaved}, {"real-like", LogOrder::RealLike}};
  for (const auto& [name, order] : names) {
    EXPECT_EQ(uninstall_bench::LogOrderName(order), name);
    EXPECT_EQ(uninstall_bench::LogOrderNamed(name), order);
  }
  for (const char* unknown : {"", "Grouped", "real", "grouped,interleaved", "reallike"}) {
    EXPECT_FALSE(uninstall_bench::LogOrderNamed(unknown)) << unknown;
  }
}

// The benchmark hands a loop LoopArguments; the loop reads them back with LoopInstallation.
std::optional<BenchInstallation> ReadBack(const std::string& arguments) {
  std::vector<std::string> words = {"loop.exe"};
  for (std::size_t start = 0; start <= arguments.size();) {
    const std::size_t blank = std::min(arguments.find(' ', start), arguments.size());
    words.push_back(arguments.substr(start, blank - start));
    start = blank + 1;
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return uninstall_bench::LoopInstallation(static_cast<int>(argv.size()), argv.data());
}

TEST(BenchLogOrder, TheLoopsAreToldTheInstallationTheBenchmarkLaysOut) {
  for (const LogOrder order : uninstall_bench::kLogOrders) {
    const BenchInstallation installation(kFolder, Shape(7, 3), order);
    const std::optional<BenchInstallation> told = ReadBack(installation.LoopArguments());
    ASSERT_TRUE(told) << installation.LoopArguments();
    EXPECT_EQ(told->Files(), installation.Files());
    EXPECT_EQ(told->Directories(), installation.Directories());
    EXPECT_EQ(told->LogPath(), installation.LogPath());
  }
  // Without an order, grouped (as the folder benchmark calls the bare loop).
  const std::optional<BenchInstallation> grouped = ReadBack("C:\\Scratch 7 3");
  ASSERT_TRUE(grouped);
  EXPECT_EQ(grouped->Files(), BenchInstallation(kFolder, Shape(7, 3)).Files());
  for (const char* wrong : {"C:\\Scratch 7", "C:\\Scratch 7 3 sideways", "C:\\Scratch 7 3 grouped more"}) {
    EXPECT_FALSE(ReadBack(wrong)) << wrong;
  }
}

}  // namespace
