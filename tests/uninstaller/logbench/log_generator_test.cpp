// The benchmark's log generator writes what it planned, in the order it was asked for, and
// the reader finds in it exactly the records the plan implies.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "fake_log_machine.h"
#include "log/core/install_log.h"
#include "log_generator.h"
#include "log/core/log_reader.h"
#include "wizard/startup/core/run_state.h"

namespace dellwyn::logbench {
namespace {

class QuietUi : public LogReaderUi {
 public:
  void ShowLoadingProgress(std::uint64_t, std::uint64_t) override {}
  void SetMainCaption(const std::string&) override {}
  void ShowFailure(int textNumber, int) override { failures.push_back(textNumber); }
  void NoteDropped(const std::string& line, const std::string&) override { dropped.push_back(line); }
  std::vector<int> failures;
  std::vector<std::string> dropped;
};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The path of a file line: the value up to the blank before the stamp's bar.
std::string FileLinePath(const std::string& line) {
  const std::string value = line.substr(line.find(": ") + 2);
  return value.substr(0, value.find(" |"));
}

// The file lines of each section, as written.
std::vector<std::vector<std::string>> FilePathsBySection(const std::string& text) {
  std::vector<std::vector<std::string>> sections;
  for (const std::string& line : LinesOf(text)) {
    if (StartsWith(line, "*** ")) sections.emplace_back();
    if (StartsWith(line, "File Copy: ") || StartsWith(line, "File Overwrite: ")) {
      sections.back().push_back(FileLinePath(line));
    }
  }
  return sections;
}

// What the reader must make of one logged file, worked out from the plan.
struct FileExpectation {
  bool system = false;
  bool checkOnly = false;  // overwritten with nothing to put back: kept for the repair check
  bool removeOnly = false;
  InstallNumber lastInstall = 0;
  InstallNumber backupInstall = 0;
  InstallNumber countedInstall = 0;
  std::uint32_t sharedCount = 0;
};

struct Expectation {
  std::map<std::string, FileExpectation> files;
  std::size_t fileRecords = 0;
  std::size_t systemRecords = 0;
  std::size_t checkRecords = 0;
  std::size_t registryNew = 0;
  std::size_t registryOld = 0;
  std::size_t registryGroups = 0;
  std::size_t iniEntries = 0;
};

// The fake machine has no shared-DLL counters, so every overwritten file belongs to
// someone else: without a backup there is nothing to remove, only a stamp to check.
Expectation ExpectationOf(const LogPlan& plan) {
  Expectation expected;
  std::set<std::size_t> registryValues;
  std::set<std::size_t> iniEntries;
  for (std::size_t s = 0; s < plan.sections.size(); ++s) {
    const auto n = static_cast<InstallNumber>(s + 1);
    for (const PlannedFileLine& line : plan.sections[s].fileLines) {
      const PlannedFile& file = plan.files[line.file];
      const bool first = expected.files.count(file.path) == 0;
      FileExpectation& e = expected.files[file.path];
      e.system = file.system;
      e.checkOnly = file.overwrite && !file.backup;
      e.removeOnly = !file.backup;
      e.lastInstall = n;
      if (first || file.backup) e.backupInstall = n;
      if (line.counted) {
        e.countedInstall = n;
        ++e.sharedCount;
      }
    }
    expected.registryGroups += plan.sections[s].registryGroups.size();
    registryValues.insert(plan.sections[s].registryGroups.begin(), plan.sections[s].registryGroups.end());
    iniEntries.insert(plan.sections[s].iniGroups.begin(), plan.sections[s].iniGroups.end());
  }
  for (const auto& [path, e] : expected.files) {
    if (e.checkOnly) ++expected.checkRecords;
    else if (e.system) ++expected.systemRecords;
    else ++expected.fileRecords;
  }
  for (std::size_t index : registryValues) {
    if (plan.registryValues[index].existed) ++expected.registryOld;
    else ++expected.registryNew;
  }
  expected.iniEntries = iniEntries.size();
  return expected;
}

using Case = std::tuple<std::size_t, LineOrder>;

class GeneratedLog : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    shape.fileLines = std::get<0>(GetParam());
    shape.order = std::get<1>(GetParam());
    plan = PlanInstallLog(shape);
    text = WriteInstallLog(plan);
  }
  LogShape shape;
  LogPlan plan;
  std::string text;
};

TEST_P(GeneratedLog, HasTheRequestedFileLinesInThreeSectionsWithCrLfEnds) {
  std::size_t fileLines = 0;
  for (const auto& section : FilePathsBySection(text)) fileLines += section.size();
  EXPECT_EQ(shape.fileLines, fileLines);
  EXPECT_EQ(3u, FilePathsBySection(text).size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
    }
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
    }
  }
  EXPECT_EQ("\r\n", text.substr(text.size() - 2));
}

// The from-end order is the worst case for a search tree keyed from the end: each section
// ascends. The random order is a shuffle, so a section of some length does not.
TEST_P(GeneratedLog, FromEndOrderAscendsByPathReadBackwardsAndRandomOrderDoesNot) {
  for (const auto& section : FilePathsBySection(text)) {
    std::size_t descents = 0;
    for (std::size_t i = 1; i < section.size(); ++i) descents += CompareFromEnd(section[i - 1], section[i]) > 0;
    if (shape.order == LineOrder::ReverseSorted) {
      EXPECT_EQ(0u, descents);
    } else if (section.size() >= 20) {
      EXPECT_GT(descents, 0u);
    }
  }
}

TEST_P(GeneratedLog, ReaderFindsTheRecordsThePlanImplies) {
  FakeLogMachine machine;  // every file exists, no shared-DLL counters
  machine.systemDirectory = kBenchSystemDirectory;
  machine.logFiles[kBenchLogPath] = text;
  InstallLog log;
  std::string appDir;
  QuietUi ui;
  ASSERT_EQ(0, ReadInstallLog(kBenchLogPath, appDir, log, machine, ui));
  EXPECT_TRUE(ui.failures.empty());
  EXPECT_TRUE(ui.dropped.empty()) << ui.dropped.front();  // a generated log is sound throughout

  const Expectation expected = ExpectationOf(plan);
  EXPECT_EQ(3, log.installCount);
  EXPECT_EQ("Northwind Product Suite 4.0", log.title);
  EXPECT_EQ(expected.fileRecords, log.files.size());
  EXPECT_EQ(expected.systemRecords, log.systemFiles.size());
  EXPECT_EQ(expected.checkRecords, log.checkFiles.size());
  EXPECT_EQ(expected.registryNew, log.regValues.size());
  EXPECT_EQ(expected.registryOld, log.regOldValues.size());
  EXPECT_EQ(expected.registryGroups, log.regLog.size());
  EXPECT_EQ(expected.iniEntries, log.iniEntries.size());
  // Every made directory lies in the product directory, which holds the log: one record.
  for (const PlannedSection& section : plan.sections) {
    for (const std::string& dir : section.madeDirs) ASSERT_TRUE(StartsWith(dir + "\\", kProductDirectory)) << dir;
  }
  EXPECT_EQ(1u, log.dirs.size());

  for (const auto* list : {&log.files, &log.systemFiles}) {
    for (const FileItem& file : *list) {
      SCOPED_TRACE(file.path);
      const auto found = expected.files.find(file.path);
      ASSERT_NE(expected.files.end(), found);
      const FileExpectation& e = found->second;
      EXPECT_FALSE(e.checkOnly);
      EXPECT_EQ(e.system, list == &log.systemFiles);
      EXPECT_EQ(e.removeOnly, file.removeOnly);
      EXPECT_EQ(e.lastInstall, file.lastInstall);
      EXPECT_EQ(e.backupInstall, file.backupInstall);
      EXPECT_EQ(e.countedInstall, file.countedInstall);
      EXPECT_EQ(e.sharedCount, file.sharedCount);
    }
  }
  for (const CheckFileItem& check : log.checkFiles) {
    SCOPED_TRACE(check.path);
    const auto found = expected.files.find(check.path);
    ASSERT_NE(expected.files.end(), found);
    EXPECT_TRUE(found->second.checkOnly);
    EXPECT_EQ(found->second.lastInstall, check.lastInstall);
  }
}

INSTANTIATE_TEST_SUITE_P(SmallLogs, GeneratedLog,
                         ::testing::Combine(::testing::Values<std::size_t>(1, 8, 37, 240),
                                            ::testing::Values(LineOrder::Random, LineOrder::ReverseSorted)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::to_string(std::get<0>(info.param)) + "_lines_" +
                                  (std::get<1>(info.param) == LineOrder::Random ? "random" : "from_end");
                         });

// Over a log of some size the mix is the one the benchmark claims: files repeat across
// sections, some are system files, some overwritten, some backed up, and about one
// registry and one INI group come per ten file lines.
TEST(GeneratedLogMix, HasRepeatsSystemFilesOverwritesBackupsAndAGroupPerTenLines) {
  LogShape shape;
  shape.fileLines = 2000;
  const LogPlan plan = PlanInstallLog(shape);
  std::size_t lines = 0, registry = 0, ini = 0, system = 0, overwrite = 0, backup = 0;
  std::set<std::size_t> distinct;
  for (const PlannedSection& section : plan.sections) {
    lines += section.fileLines.size();
    registry += section.registryGroups.size();
    ini += section.iniGroups.size();
    for (const PlannedFileLine& line : section.fileLines) {
      distinct.insert(line.file);
      system += plan.files[line.file].system;
      overwrite += plan.files[line.file].overwrite;
      backup += plan.files[line.file].backup;
    }
  }
  EXPECT_LT(distinct.size(), lines * 9 / 10);
  EXPECT_GT(system, lines / 20);
  EXPECT_GT(overwrite, lines / 20);
  EXPECT_GT(backup, lines / 20);
  EXPECT_GT(registry, lines * 7 / 100);
  EXPECT_LT(registry, lines * 13 / 100);
  EXPECT_GT(ini, lines * 7 / 100);
  EXPECT_LT(ini, lines * 13 / 100);
}

TEST(GeneratedLogMix, SameShapeGivesTheSameLogAndAnotherSeedAnotherOrder) {
  LogShape shape;
  shape.fileLines = 300;
  EXPECT_EQ(GenerateInstallLog(shape), GenerateInstallLog(shape));
  LogShape reseeded = shape;
  reseeded.seed = shape.seed + 1;
  EXPECT_NE(GenerateInstallLog(shape), GenerateInstallLog(reseeded));
}

struct FromEndCase {
  const char* a;
  const char* b;
  int sign;
};

TEST(CompareFromEnd, ComparesFromTheLastCharacterUpperCasedAndTheShorterIsGreater) {
  const FromEndCase cases[] = {
      {"C:\\A\\X.DLL", "C:\\A\\X.DLL", 0},  {"c:\\a\\x.dll", "C:\\A\\X.DLL", 0},
      {"C:\\B\\X.DLL", "C:\\A\\X.DLL", 1},  {"C:\\A\\1.DLL", "C:\\A\\2.DLL", -1},
      {"Z.DLL", "A.EXE", 1},                {"X.DLL", "LONGER\\X.DLL", 1},
      {"LONGER\\X.DLL", "X.DLL", -1},       {"", "A", 1},
  };
  for (const FromEndCase& c : cases) {
    const int result = CompareFromEnd(c.a, c.b);
    EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace dellwyn::logbench
