/*
 * Builds the fake installation logs the benchmark reads, in two steps. PlanInstallLog derives
 * every file from its number with PlanFile, which may append a registry value or INI entry to the
 * shared plan. It then fills three sections with indexes into the plan's files, works out each
 * section's new directories and groups, and either shuffles each section or sorts it by
 * CompareFromEnd. WriteInstallLog hands the finished plan to PlanTeller, which turns each section
 * into installation::Section calls that installation::LogText joins. GenerateDirectoryLog stands
 * apart: it builds directory lines from a counter, shuffles them with a seed and writes the text
 * directly.
 */
#include "log_generator.h"
#include "logged_installation.h"
#include "split_mix_random.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace dellwyn::logbench {

const char kBenchLogPath[] = "C:\\Program Files\\Northwind Traders\\Product Suite 4.0\\INSTALL.LOG";
const char kProductDirectory[] = "C:\\Program Files\\Northwind Traders\\Product Suite 4.0\\";
const char kBenchSystemDirectory[] = "C:\\WINDOWS\\SYSTEM32";

namespace {

constexpr std::size_t kSectionCount = 3;
// One file in this many brings a registry group, and one (another) an INI group.
constexpr std::size_t kGroupSpacing = 10;
constexpr std::size_t kRegistryDraw = 0;
constexpr std::size_t kIniDraw = 5;

const char* const kStems[] = {"Render", "codec", "NETLINK", "Help", "lang", "Setup", "PrintSvc", "core"};
const char* const kExtensions[] = {"dll", "EXE", "ocx", "HLP", "dat"};
const char* const kLeafDirectories[] = {"Bin\\", "Resources\\1033\\", "Help\\"};

using Random = SplitMixRandom;

template <typename T>
void Shuffle(std::vector<T>& items, Random& random) {
  // Walks from the last position down and swaps each item with one at a position picked by
  // Below(i), as in a Fisher–Yates shuffle; the same seed therefore always gives the same order.
  for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[random.Below(i)]);
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[512];
  // snprintf always stops within the buffer, so output longer than 511 characters is cut rather
  // than overflowing.
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Compares the way the reader compares second and third keys: ASCII letters folded.
int CompareNoCase(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int ca = std::toupper(static_cast<unsigned char>(a[i]));
    const int cb = std::toupper(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  // With an equal common part, the shorter text sorts first ("Entry" before "Entry1"), which is
  // the opposite of CompareFromEnd.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Seeds a fresh generator with the value and keeps 32 bits of its first draw, so equal values
// always give equal results.
std::uint32_t Mix(std::uint64_t value) { return static_cast<std::uint32_t>(Random(value).Next()); }

PlannedFile PlanFile(std::size_t id, LogPlan& plan) {
  PlannedFile file;
  // The flags come from independent residues: id 17 is a system file (17 % 7 == 3), overwritten
  // (17 % 5 == 2) and backed up (17 % 4 == 1).
  file.system = id % 7 == 3;
  file.overwrite = id % 5 == 2;
  file.backup = id % 4 == 1;
  // For id 10 this is "NETLINK000010.EXE": stem 10 % 8 == 2, extension (10 / 8) % 5 == 1. System
  // files ignore it.
  const std::string name = Format("%s%06zu.%s", kStems[id % 8], id, kExtensions[(id / 8) % 5]);
  if (file.system) {
    file.path = Format("%s\\NWPS%06zu.DLL", kBenchSystemDirectory, id);
  } else {
    // Deep directories under one product directory: the paths share long beginnings.
    const std::size_t module = id / 48;
    // 48 files share a module and 16 modules a family: id 100 lands in Family00\Module0002 with
    // leaf 100 % 3 == 1, "Resources\1033\".
    file.directory = Format("%sComponents\\Family%02zu\\Module%04zu\\%s", kProductDirectory,
                            module / 16, module, kLeafDirectories[id % 3]);
    file.path = file.directory + name;
  }

  // The groups go by a hash of the file rather than by its number, so that the regular
  // spreads of the later sections do not pick files with groups more often than others.
  const std::size_t groupDraw = Mix(id ^ 0x5EEDu) % kGroupSpacing;
  if (groupDraw == kRegistryDraw) {
    const std::size_t r = plan.registryValues.size();
    PlannedRegistryValue value;
    // Every fifth value is a class registration, which keeps an empty value name and type 0; the
    // others keep the default root.
    if (r % 5 == 4) {
      // A class registration: the key's default value, under the classes root.
      value.key = Format("CLSID\\{%08X-4E57-11D1-9A3C-00A0C9%06X}\\InprocServer32",
                         static_cast<unsigned>(0x4E570000u + r), static_cast<unsigned>(r));
      value.root = 0;
      value.rootLine = false;
    } else {
      // The key uses r / 2, so values 2 and 3 share Settings00001, one as the text "InstallPath"
      // and one as the type 3 "Version".
      value.key = Format("SOFTWARE\\Northwind Traders\\Product Suite\\4.0\\Components\\Family%02zu\\Settings%05zu",
                         r / 128, r / 2);
      value.valueName = r % 2 == 0 ? "InstallPath" : "Version";
      value.type = r % 2 == 0 ? 0 : 3;
    }
    value.existed = r % 3 == 0;
    // The index is taken before push_back, so it is the position the new value lands at.
    file.registryValue = static_cast<int>(plan.registryValues.size());
    plan.registryValues.push_back(value);
  }
  if (groupDraw == kIniDraw) {
    const std::size_t i = plan.iniEntries.size();
    PlannedIniEntry entry;
    // Every ninth entry goes to WIN.INI; the rest rotate over 24 module INI files, and the section
    // name moves on every 24 entries.
    entry.file = i % 9 == 0 ? std::string("C:\\WINDOWS\\WIN.INI")
                            : Format("%sConfig\\Module%02zu.ini", kProductDirectory, i % 24);
    entry.section = Format("Settings%02zu", (i / 24) % 16);
    entry.key = Format("Entry%06zu", i);
    entry.existed = i % 2 == 0;
    file.iniEntry = static_cast<int>(plan.iniEntries.size());
    plan.iniEntries.push_back(entry);
  }
  return file;
}

// The directories a section's new files need that no earlier section made, each with the
// directories between it and the product directory, parents first.
std::vector<std::string> DirectoriesToMake(const LogPlan& plan, const PlannedSection& section,
                                           std::set<std::string>& made) {
  std::set<std::string> wanted;
  for (const PlannedFileLine& line : section.fileLines) {
    const std::string& directory = plan.files[line.file].directory;
    if (directory.empty()) continue;
    const std::size_t productLength = sizeof kProductDirectory - 1;
    // Starts at the product directory, then ends just after each following backslash.
    // "...4.0\Components\Family00\Module0002\Bin\" yields "...4.0", "...4.0\Components", and so on
    // down to "...Module0002\Bin". The break at the final backslash is what ends the walk, so the
    // directory must end in one.
    for (std::size_t end = productLength; end <= directory.size(); end = directory.find('\\', end) + 1) {
      const std::string dir = directory.substr(0, end - 1);  // logged without the backslash
      // `made` is shared across sections, so a directory is listed only by the first section that
      // needs it.
      if (made.insert(dir).second) wanted.insert(dir);
      if (end == directory.size()) break;
    }
  }
  // A parent is a prefix of its children, and std::set orders a prefix before any longer text that
  // starts with it.
  return {wanted.begin(), wanted.end()};  // a parent sorts before its children
}

// Random shuffles the three lists independently; the other order sorts files by path, registry
// groups by key, then value name, then root, and INI groups by file, section, then key.
void OrderSection(const LogPlan& plan, PlannedSection& section, LineOrder order, Random& random) {
  if (order == LineOrder::Random) {
    Shuffle(section.fileLines, random);
    Shuffle(section.registryGroups, random);
    Shuffle(section.iniGroups, random);
    return;
  }
  std::sort(section.fileLines.begin(), section.fileLines.end(),
            [&](const PlannedFileLine& a, const PlannedFileLine& b) {
              return CompareFromEnd(plan.files[a.file].path, plan.files[b.file].path) < 0;
            });
  std::sort(section.registryGroups.begin(), section.registryGroups.end(), [&](std::size_t a, std::size_t b) {
    const PlannedRegistryValue& x = plan.registryValues[a];
    const PlannedRegistryValue& y = plan.registryValues[b];
    if (const int byKey = CompareFromEnd(x.key, y.key)) return byKey < 0;
    if (const int byName = CompareNoCase(x.valueName, y.valueName)) return byName < 0;
    return x.root < y.root;
  });
  std::sort(section.iniGroups.begin(), section.iniGroups.end(), [&](std::size_t a, std::size_t b) {
    const PlannedIniEntry& x = plan.iniEntries[a];
    const PlannedIniEntry& y = plan.iniEntries[b];
    if (const int byFile = CompareFromEnd(x.file, y.file)) return byFile < 0;
    if (const int bySection = CompareNoCase(x.section, y.section)) return bySection < 0;
    return CompareNoCase(x.key, y.key) < 0;
  });
}

// "MM-DD-YYYY | HH:MM:SS | 1 | size | crc": each section brings its own build of a file.
std::string Stamp(std::size_t file, std::size_t section) {
  // The seed file * 3 + section gives each pair its own size and checksum: file 2 in section 1
  // uses Mix(7). The date's year is 1996 plus the 1-based section number.
  const std::uint32_t mix = Mix(file * kSectionCount + section);
  return Format("%02zu-%02zu-%04zu | %02zu:%02zu:%02zu | 1 | %u | %08x", 1 + (file + section) % 12,
                1 + file % 28, 1996 + section, file % 24, file % 60, (file * 7) % 60,
                static_cast<unsigned>(2048 + mix % 1500000), static_cast<unsigned>(Mix(mix)));
}

// The plan told as the installation's sections, in the one form every fake installation
// takes (logged_installation.h).
class PlanTeller {
 public:
  // Only the reference is kept, so the plan must outlive the teller.
  explicit PlanTeller(const LogPlan& plan) : plan_(plan) {}

  // sections_ is moved out, so Sections is meant to be called once per teller. Sections are
  // numbered from 1.
  std::vector<installation::Section> Sections() {
    for (std::size_t s = 0; s < plan_.sections.size(); ++s) TellSection(s + 1, plan_.sections[s]);
    return std::move(sections_);
  }

 private:
  void TellSection(std::size_t number, const PlannedSection& planned) {
    installation::Section& section = sections_.emplace_back(
        plan_.title, planned.ansi ? installation::Section::CharacterSet::Ansi : installation::Section::CharacterSet::Oem,
        Format("%02zu/14/1998 10:%02zu", 2 + number, 10 + number));
    section.Line(Format("Source: D:\\SETUP%zu.EXE | 03-%02zu-1998 | 09:00:00 | %zu", number, 10 + number,
                        1480000 + number * 1024));
    // Only the first section names the manufacturer, product and version.
    if (number == 1) {
      section.Line("Manufacturer: Northwind Traders");
      section.Line("Product: Product Suite");
      section.Line("Version Number: 4.0");
    }
    for (const std::string& dir : planned.madeDirs) section.MadeDir(dir);

    // The groups are spread evenly between the file lines.
    const std::size_t files = planned.fileLines.size();
    const std::size_t registry = planned.registryGroups.size();
    const std::size_t ini = planned.iniGroups.size();
    std::size_t nextRegistry = 0;
    std::size_t nextIni = 0;
    for (std::size_t j = 0; j < files; ++j) {
      TellFileLine(section, number, planned.fileLines[j]);
      for (; nextRegistry < registry && nextRegistry * files < (j + 1) * registry; ++nextRegistry) {
        TellRegistryGroup(section, planned.registryGroups[nextRegistry]);
      }
      for (; nextIni < ini && nextIni * files < (j + 1) * ini; ++nextIni) TellIniGroup(section, planned.iniGroups[nextIni]);
    }
  }

  void TellFileLine(installation::Section& section, std::size_t number, const PlannedFileLine& line) {
    const PlannedFile& file = plan_.files[line.file];
    installation::FileRecord record{file.path};
    record.stamp = Stamp(line.file, number);
    record.overwrite = file.overwrite;
    record.counted = line.counted;
    // The backup name holds the section number and the file index in hexadecimal: file 10 in
    // section 1 gives "Backup\001\0000000A.BAK".
    if (file.backup) record.backup = Format("%sBackup\\%03zu\\%08zX.BAK", kProductDirectory, number, line.file);
    section.File(record);
  }

  void TellRegistryGroup(installation::Section& section, std::size_t index) {
    const PlannedRegistryValue& value = plan_.registryValues[index];
    // Type 3 values are written as numbers, 400 + index new and 300 + index old; the others are
    // the product's Bin directory, replacing an old directory.
    const bool number = value.type == 3;
    installation::RegData data;
    data.typeNumber = static_cast<int>(value.type);
    data.texts = {number ? Format("%zu", 400 + index) : std::string(kProductDirectory) + "Bin"};
    // A text value of the key's default needs no type line; the classes root needs no root line.
    const installation::RegLines lines{!value.valueName.empty() || value.type != 0, value.rootLine};
    // A value that was not there before is only created; one that existed is logged as changed,
    // from the old data to the new.
    if (!value.existed) {
      section.CreatedValue(value.root, value.key, value.valueName, data, lines);
      return;
    }
    installation::RegData old = data;
    old.texts = {number ? Format("%zu", 300 + index) : std::string("C:\\PSUITE3\\BIN")};
    section.ChangedValue(value.root, value.key, value.valueName, old, data, lines);
  }

  void TellIniGroup(installation::Section& section, std::size_t index) {
    const PlannedIniEntry& entry = plan_.iniEntries[index];
    // The new value ends in index % 7; only entries that existed carry the old value "disabled".
    section.IniEntry(entry.file, entry.section, entry.key, Format("%s%zu", "enabled,", index % 7),
                     entry.existed ? std::optional<std::string>("disabled") : std::nullopt);
  }

  const LogPlan& plan_;
  std::vector<installation::Section> sections_;
};

}  // namespace

const char* LineOrderName(LineOrder order) {
  return order == LineOrder::Random ? "random" : "from-end";
}

// "A.DLL" against "B.DLL" matches from the end up to 'A' against 'B' and is negative. "LL" against
// "DLL" runs out first and returns 1.
int CompareFromEnd(const std::string& a, const std::string& b) {
  std::size_t i = a.size();
  std::size_t j = b.size();
  while (i > 0 && j > 0) {
    const int ca = std::toupper(static_cast<unsigned char>(a[--i]));
    const int cb = std::toupper(static_cast<unsigned char>(b[--j]));
    if (ca != cb) return ca - cb;
  }
  if (i == 0 && j == 0) return 0;
  return i == 0 ? 1 : -1;
}

LogPlan PlanInstallLog(const LogShape& shape) {
  LogPlan plan;
  plan.title = "Northwind Product Suite 4.0 Installation";
  // For 1000 lines: patch 125, upgrade 250, install 625, upgrade repeats 125, distinct files 625 +
  // 125 = 750, and 625 + 250 + 125 = 1000 lines.
  const std::size_t lines = shape.fileLines;
  const std::size_t patchLines = lines / 8;
  const std::size_t upgradeLines = lines / 4;
  const std::size_t installLines = lines - upgradeLines - patchLines;
  const std::size_t upgradeRepeats = upgradeLines - upgradeLines / 2;
  const std::size_t distinctFiles = installLines + upgradeLines / 2;
  for (std::size_t id = 0; id < distinctFiles; ++id) plan.files.push_back(PlanFile(id, plan));

  plan.sections.resize(kSectionCount);
  for (std::size_t id = 0; id < installLines; ++id) plan.sections[0].fileLines.push_back({id, true});
  // The upgrade logs a spread of the installed files again and brings new ones.
  for (std::size_t k = 0; k < upgradeRepeats; ++k) {
    // With 625 installed files and 125 repeats, this logs files 0, 5, 10 and so on again.
    plan.sections[1].fileLines.push_back({k * installLines / upgradeRepeats, true});
  }
  for (std::size_t id = installLines; id < distinctFiles; ++id) plan.sections[1].fileLines.push_back({id, true});
  plan.sections[1].ansi = true;
  // The patch replaces a spread of all files; some of its lines do not count a shared use.
  for (std::size_t k = 0; k < patchLines; ++k) {
    // With 750 files and 125 patch lines, this takes every sixth file, and every fifth line (k % 5
    // == 4) is not counted.
    plan.sections[2].fileLines.push_back({k * distinctFiles / patchLines, k % 5 != 4});
  }

  std::set<std::string> made;
  for (std::size_t s = 0; s < kSectionCount; ++s) {
    PlannedSection& section = plan.sections[s];
    // Sections are visited in order, so the installation makes its directories first and later
    // sections only add what is new.
    section.madeDirs = DirectoriesToMake(plan, section, made);
    for (const PlannedFileLine& line : section.fileLines) {
      const PlannedFile& file = plan.files[line.file];
      // Groups are pushed once per file line, so a file logged again in a later section brings its
      // group again.
      if (file.registryValue >= 0) section.registryGroups.push_back(static_cast<std::size_t>(file.registryValue));
      if (file.iniEntry >= 0) section.iniGroups.push_back(static_cast<std::size_t>(file.iniEntry));
    }
    // Each section gets its own reproducible seed: with the default 1998 they are 5994, 5995 and
    // 5996.
    Random random(shape.seed * kSectionCount + s);
    OrderSection(plan, section, shape.order, random);
  }
  return plan;
}

std::string WriteInstallLog(const LogPlan& plan) { return installation::LogText(PlanTeller(plan).Sections()); }

std::string GenerateDirectoryLog(std::size_t dirLines, std::uint64_t seed) {
  Random random(seed);
  std::vector<std::string> lines;
  lines.reserve(dirLines);
  char name[64];
  // Counts i until exactly dirLines lines exist: with 10 lines, i = 0 adds a tree, i = 1 adds two
  // lines, and i = 2 to 8 one each.
  for (std::size_t i = 0; lines.size() < dirLines; ++i) {
    std::snprintf(name, sizeof name, "D:\\Northwind Data\\Folder %06zu", i);
    const std::string dir = name;
    switch (i % 10) {
      case 0:  // a whole tree
        lines.push_back("File Tree: " + dir + "\\*.*");
        break;
      case 1:  // the directory and a sub-directory of it, which joins its record
        lines.push_back("Made Dir: " + dir);
        // The guard keeps the count exact when the pair would pass dirLines.
        if (lines.size() < dirLines) lines.push_back("Made Dir: " + dir + "\\Samples");
        break;
      default:
        lines.push_back("Made Dir: " + dir);
    }
  }
  // Shuffling all the lines can place a "\Samples" line before its parent's line.
  for (std::size_t i = lines.size(); i > 1; --i) std::swap(lines[i - 1], lines[random.Below(i)]);
  std::string log = "***  Northwind directories\r\nTitle: Northwind Directories\r\n";
  for (const std::string& line : lines) log += line + "\r\n";
  return log;
}

}  // namespace dellwyn::logbench
