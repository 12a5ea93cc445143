#pragma once

// Large fake installation logs for measuring the log reader: a product installed, then
// upgraded, then patched, each run appending its section. A log is first planned (which
// files, which registry and INI groups, in which section and order) and then written out,
// so that a test can tell from the plan what the reader must find.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dellwyn::logbench {

// The order of the lines within each section.
enum class LineOrder {
  Random,         // shuffled with a fixed seed
  ReverseSorted,  // ascending by key read from its last character backwards
};

const char* LineOrderName(LineOrder order);

struct LogShape {
  std::size_t fileLines = 1000;  // file lines over all sections
  LineOrder order = LineOrder::Random;
  std::uint64_t seed = 1998;
};

// Where the generated log lies on the fake machine, and the product's own directory.
extern const char kBenchLogPath[];
extern const char kProductDirectory[];  // ends in a backslash
// The fake machine's system directory, as FakeLogMachine has it.
extern const char kBenchSystemDirectory[];

// A registry value the installation wrote; one in ten files brings one.
struct PlannedRegistryValue {
  std::string key;
  std::string valueName;  // empty: the key's default value (no "RegDB Name: " line)
  std::uint32_t type = 0;
  std::uint32_t root = 2;
  bool rootLine = true;   // false: no "RegDB Root: " line, which means root 0
  bool existed = false;   // "RegDB Old: " lines follow: the value was there before
};

// An INI entry the installation wrote; one in ten files brings one.
struct PlannedIniEntry {
  std::string file;
  std::string section;
  std::string key;
  bool existed = false;  // an "INI Old: " line follows
};

// A file the installation logged, with the groups that travel with it.
struct PlannedFile {
  std::string path;
  std::string directory;  // made by the installation; empty for system files
  bool system = false;     // directly in the system directory
  bool overwrite = false;  // "File Overwrite: " rather than "File Copy: "
  bool backup = false;     // its lines carry "Backup Copy: "
  int registryValue = -1;  // index into LogPlan::registryValues, or -1
  int iniEntry = -1;       // index into LogPlan::iniEntries, or -1
};

// One file line of a section.
struct PlannedFileLine {
  std::size_t file = 0;  // index into LogPlan::files
  bool counted = true;   // false: "Shared DLL counter ignored:" precedes it
};

struct PlannedSection {
  bool ansi = false;                      // header with two blanks: no OEM conversion
  std::vector<std::string> madeDirs;      // "Made Dir: " lines, parents first
  std::vector<PlannedFileLine> fileLines;  // in the section's line order
  // The registry and INI groups of the section's files, each in the section's line order;
  // they are spread evenly between the file lines.
  std::vector<std::size_t> registryGroups;  // indexes into LogPlan::registryValues
  std::vector<std::size_t> iniGroups;       // indexes into LogPlan::iniEntries
};

struct LogPlan {
  std::string title;  // as the "Title: " line writes it
  std::vector<PlannedFile> files;
  std::vector<PlannedRegistryValue> registryValues;
  std::vector<PlannedIniEntry> iniEntries;
  std::vector<PlannedSection> sections;
};

// The three sections: the installation, an upgrade that logs every other file of it again
// and adds new ones, and a patch that logs a spread of all files once more.
LogPlan PlanInstallLog(const LogShape& shape);

// The log text of a plan, every line ended by CR LF.
std::string WriteInstallLog(const LogPlan& plan);

inline std::string GenerateInstallLog(const LogShape& shape) {
  return WriteInstallLog(PlanInstallLog(shape));
}

// A log of one section whose records are directories only: `dirLines` lines "Made Dir: " and
// "File Tree: " in a shuffled order, naming about as many distinct directories side by side
// below a folder outside the log's own (so none takes another's place), some with a
// sub-directory logged after or before it, which joins its record.
std::string GenerateDirectoryLog(std::size_t dirLines, std::uint64_t seed = 1998);

// The order of the reader's search trees: compares from the last character backwards,
// upper-cased; the text that runs out first is the greater one. Negative when a < b.
int CompareFromEnd(const std::string& a, const std::string& b);

}  // namespace dellwyn::logbench
