/*
 * Builds the benchmark's installation in memory, lays it out on disk and counts what a removal
 * left of it. The constructor derives every directory and file path from the shape and the log
 * order, keeps a map from each path to its file number, and records directories, files, registry
 * values and INI entries in one log section. LayOut clears the scratch areas and writes that
 * section with the installation layout code. Check tests disk, registry and INI file against names
 * and data made by the same helper functions. LayOut and Check agree because both use those
 * helpers.
 */
#include "bench_installation.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "installation_layout_win32.h"

namespace uninstall_bench {

namespace installation = dellwyn::installation;
using installation::PathExists;
using installation::Section;

const char kDefaultScratchFolder[] = "C:\\DellwynBench";
const char kScratchRegistryKey[] = "Software\\DellwynBench";

namespace {

const char kCreatedKeys[] = "Software\\DellwynBench\\Created";
const char kChangedKey[] = "Software\\DellwynBench\\Changed";
const char* const kExtensions[] = {"dat", "txt", "dll", "cfg", "exe"};
constexpr int kRootCurrentUser = 1;  // the log's registry root number for HKEY_CURRENT_USER

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// A few lines of text, longer for some files than for others (about 50 to 400 bytes).
std::string FileContent(int index) {
  std::string text;
  // Each file gets index % 8 + 1 lines: file 13 gets 6 lines and file 8 gets one.
  for (int line = 0; line <= index % 8; ++line) {
    text += Format("Dellwyn bench file %05d, line %d: the installation's own data.\r\n", index, line);
  }
  return text;
}

std::string CreatedKey(int key) { return Format("%s\\Key%02d", kCreatedKeys, key); }
std::string CreatedValueName(int value) { return Format("Value%d", value); }
// Odd value numbers are logged as DWORDs and even ones as strings; Check tests only whether a
// created value is present.
bool CreatedValueIsNumber(int value) { return value % 2 == 1; }
std::string CreatedText(int key, int value) { return Format("C:\\DellwynBench\\App\\Module%02d\\Value%d", key, value); }
// Key 3, value 7 gives 307.
DWORD CreatedNumber(int key, int value) { return static_cast<DWORD>(key * 100 + value); }
std::string ChangedValueName(int value) { return Format("Setting%03d", value); }
std::string ChangedOldData(int value) { return Format("before the installation %d", value); }
std::string ChangedNewData(int value) { return Format("written by the installation %d", value); }

std::string IniSection(int section) { return Format("Section%02d", section); }
std::string CreatedIniKey(int entry) { return Format("Created%02d", entry); }
std::string ChangedIniKey(int entry) { return Format("Changed%02d", entry); }
std::string InstalledIniValue(int section, int entry) { return Format("installed,%d,%d", section, entry); }
std::string OldIniValue(int section, int entry) { return Format("before,%d,%d", section, entry); }

// Runs of 1 to 8 records of one directory, each in another directory than the run before,
// picked among those with files left. The generator (xorshift) starts from the same seed in
// every run, so every run removes the same order.
std::vector<int> RealLikeOrder(int directories, int filesPerDirectory) {
  std::vector<int> numbers;
  // A zero or negative count gives no files.
  if (directories <= 0 || filesPerDirectory <= 0) return numbers;
  std::vector<int> listed(static_cast<std::size_t>(directories), 0);  // files of each directory listed so far
  std::vector<int> withFilesLeft(static_cast<std::size_t>(directories));
  std::iota(withFilesLeft.begin(), withFilesLeft.end(), 0);
  // A nonzero xorshift state never becomes zero under these shifts, so the picks never stick.
  std::uint32_t state = 0x2545F491u;
  const auto random = [&state](std::size_t below) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<std::size_t>(state % below);
  };
  int previous = -1;
  while (!withFilesLeft.empty()) {
    std::size_t pick = random(withFilesLeft.size());
    // Steers away from the directory just used when another is left. Adding 1 plus at most size −
    // 2 steps can never land on pick itself: with 3 left and pick 0 the previous one, random(2)
    // moves pick to 1 or 2.
    if (withFilesLeft[pick] == previous && withFilesLeft.size() > 1) {
      pick = (pick + 1 + random(withFilesLeft.size() - 1)) % withFilesLeft.size();
    }
    const int directory = withFilesLeft[pick];
    int& done = listed[static_cast<std::size_t>(directory)];
    // A run is 1 to 8 records long and is cut short when the directory runs out. Because done
    // counts the files already listed, each directory's file numbers come out in rising order.
    for (std::size_t run = 1 + random(8); run > 0 && done < filesPerDirectory; --run) {
      numbers.push_back(directory * filesPerDirectory + done++);
    }
    if (done == filesPerDirectory) {
      // Swap with the last entry and pop. The swaps follow the same random sequence in every run,
      // so the order stays the same.
      withFilesLeft[pick] = withFilesLeft.back();
      withFilesLeft.pop_back();
    }
    previous = directory;
  }
  return numbers;
}

// The installed files' numbers in the order the log lists them. File n is the n-th file of
// directory n / filesPerDirectory, whatever the order.
std::vector<int> FileNumbersInLogOrder(const InstallationShape& shape, LogOrder order) {
  std::vector<int> numbers(static_cast<std::size_t>(shape.Files()));
  switch (order) {
    case LogOrder::Grouped:
      std::iota(numbers.begin(), numbers.end(), 0);
      break;
    case LogOrder::Interleaved:
      for (int k = 0; k < shape.Files(); ++k) {
        // Round robin over the directories. With 100 directories of 100 files, k = 101 gives 1 *
        // 100 + 1 = 101, the second file of directory 1.
        numbers[static_cast<std::size_t>(k)] = (k % shape.directories) * shape.filesPerDirectory + k / shape.directories;
      }
      break;
    case LogOrder::RealLike:
      // Lists each file number exactly once, as the other two orders do.
      numbers = RealLikeOrder(shape.directories, shape.filesPerDirectory);
      break;
  }
  return numbers;
}

}  // namespace

const char* LogOrderName(LogOrder order) {
  switch (order) {
    case LogOrder::Grouped: return "grouped";
    case LogOrder::Interleaved: return "interleaved";
    case LogOrder::RealLike: return "real-like";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

std::optional<LogOrder> LogOrderNamed(const std::string& name) {
  for (const LogOrder order : kLogOrders) {
    // Names must match exactly, case included.
    if (name == LogOrderName(order)) return order;
  }
  return std::nullopt;
}

std::optional<BenchInstallation> LoopInstallation(int argc, char** argv) {
  // The program name, the folder, two counts and an optional order name.
  if (argc != 4 && argc != 5) return std::nullopt;
  InstallationShape shape;
  // atoi gives 0 for text that is not a number, and a zero count gives an installation without
  // files.
  shape.directories = std::atoi(argv[2]);
  shape.filesPerDirectory = std::atoi(argv[3]);
  // An unknown order name rejects the whole command line.
  const std::optional<LogOrder> order = argc == 5 ? LogOrderNamed(argv[4]) : LogOrder::Grouped;
  if (!order) return std::nullopt;
  return BenchInstallation(argv[1], shape, *order);
}

std::string Leftovers::Describe() const {
  std::string text;
  const auto add = [&text](int count, const char* what) {
    // Zero counts are left out, so an empty text means nothing was left.
    if (count == 0) return;
    if (!text.empty()) text += ", ";
    text += Format("%d %s", count, what);
  };
  add(files, "files");
  add(directories, "directories");
  add(log ? 1 : 0, "log");
  add(createdRegistryValues, "created registry values still there");
  add(changedRegistryValues, "changed registry values not put back");
  add(createdIniEntries, "created INI entries still there");
  add(changedIniEntries, "changed INI entries not put back");
  return text.empty() ? "nothing" : text;
}

BenchInstallation::BenchInstallation(const std::string& folder, const InstallationShape& shape, LogOrder order)
    : folder_(folder), shape_(shape), order_(order) {
  // The top directory takes index 0, so directory d sits at index d + 1. Directories() keeps this
  // parents-first order.
  directories_.push_back(TopDirectory());
  for (int d = 0; d < shape_.directories; ++d) directories_.push_back(Format("%s\\Module%02d", TopDirectory().c_str(), d));
  for (const int i : FileNumbersInLogOrder(shape_, order_)) {
    // The path and extension depend only on the file number, not on its place in the order. With
    // 100 files per directory, file 205 is Module02\Part00205.dat.
    files_.push_back(Format("%s\\Part%05d.%s", directories_[1 + i / shape_.filesPerDirectory].c_str(), i,
                            kExtensions[i % 5]));
    // Lets LayOut find each file's number, and so its content, from the record's path.
    fileNumbers_[files_.back()] = i;
  }
  Section& section = sections_.emplace_back("Dellwyn Bench Installation", Section::CharacterSet::Ansi,
                                            "01/05/2027 10:00");
  for (const std::string& directory : directories_) section.MadeDir(directory + "\\");
  for (const std::string& file : files_) section.File(file);
  for (int k = 0; k < shape_.createdRegistryKeys; ++k) {
    for (int v = 0; v < shape_.createdValuesPerKey; ++v) {
      section.CreatedValue(kRootCurrentUser, CreatedKey(k), CreatedValueName(v),
                           CreatedValueIsNumber(v) ? installation::Dword(static_cast<std::int32_t>(CreatedNumber(k, v)))
                                                   : installation::Sz(CreatedText(k, v)));
    }
  }
  for (int v = 0; v < shape_.changedRegistryValues; ++v) {
    // Each changed value carries its data before and after the installation. CheckRegistry later
    // compares the value with the data from before.
    section.ChangedValue(kRootCurrentUser, kChangedKey, ChangedValueName(v), installation::Sz(ChangedOldData(v)),
                         installation::Sz(ChangedNewData(v)));
  }
  for (int s = 0; s < shape_.iniSections; ++s) {
    for (int e = 0; e < shape_.createdIniEntriesPerSection; ++e) {
      section.IniEntry(IniPath(), IniSection(s), CreatedIniKey(e), InstalledIniValue(s, e));
    }
    for (int e = 0; e < shape_.changedIniEntriesPerSection; ++e) {
      // Changed entries also carry the value to put back; created entries carry none.
      section.IniEntry(IniPath(), IniSection(s), ChangedIniKey(e), InstalledIniValue(s, e), OldIniValue(s, e));
    }
  }
}

std::string BenchInstallation::TopDirectory() const { return folder_ + "\\App"; }

std::string BenchInstallation::IniPath() const { return folder_ + "\\Bench.ini"; }

std::string BenchInstallation::LogPath() const { return TopDirectory() + "\\INSTALL.LOG"; }

std::string BenchInstallation::LoopArguments() const {
  return folder_ + " " + std::to_string(shape_.directories) + " " + std::to_string(shape_.filesPerDirectory) + " " +
         LogOrderName(order_);
}

bool BenchInstallation::LayOut(std::string& error) const {
  // Anything left from an earlier run is removed before the new layout.
  ClearScratchAreas();
  // Creates only the scratch folder itself, so its parent must already exist.
  if (!PathExists(folder_) && !CreateDirectoryA(folder_.c_str(), nullptr)) {
    error = "cannot create " + folder_;
    return false;
  }
  installation::LayoutOptions options;
  options.folder = folder_;
  options.contents = [this](const installation::FileRecord& file, std::size_t) {
    // Every File record came from files_, so at() finds each path. A file therefore gets the same
    // bytes in every log order.
    return FileContent(fileNumbers_.at(file.path));
  };
  // The stamps carry the installation's time; nothing here reads them back.
  options.installedAt = SYSTEMTIME{2027, 1, 2, 5, 10, 0, 0, 0};
  // The layout gets a copy, so whatever it does to the sections leaves sections_ unchanged for the
  // next layout.
  std::vector<Section> stamped = sections_;
  error = installation::LayOutWithLog(stamped, options, LogPath());
  return error.empty();
}

Leftovers BenchInstallation::Check() const {
  Leftovers left;
  // Without the top directory nothing of the tree is left; otherwise everything is counted.
  if (PathExists(TopDirectory())) {
    // Counts each file and directory that still exists; a log still present counts as one.
    for (const std::string& file : files_) left.files += PathExists(file) ? 1 : 0;
    for (const std::string& directory : directories_) left.directories += PathExists(directory) ? 1 : 0;
    left.log = PathExists(LogPath());
  }
  CheckRegistry(left);
  CheckIniFile(left);
  return left;
}

void BenchInstallation::CheckRegistry(Leftovers& left) const {
  for (int k = 0; k < shape_.createdRegistryKeys; ++k) {
    HKEY key;
    // When a created key cannot be opened, none of its values count as left.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, CreatedKey(k).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) continue;
    for (int v = 0; v < shape_.createdValuesPerKey; ++v) {
      if (RegQueryValueExA(key, CreatedValueName(v).c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        ++left.createdRegistryValues;
      }
    }
    RegCloseKey(key);
  }
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kChangedKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    // Without the key, no changed value can hold its old data, so all of them count as not put
    // back.
    left.changedRegistryValues = shape_.changedRegistryValues;
    return;
  }
  for (int v = 0; v < shape_.changedRegistryValues; ++v) {
    char data[256] = "";
    // The size is one byte short of the buffer, so the zero the buffer was filled with ends the
    // data even when the stored value has no terminator.
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    const bool read = RegQueryValueExA(key, ChangedValueName(v).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data),
                                       &size) == ERROR_SUCCESS;
    // Counted when the value is missing, of another type, or not its old data.
    if (!read || type != REG_SZ || ChangedOldData(v) != data) ++left.changedRegistryValues;
  }
  RegCloseKey(key);
}

void BenchInstallation::CheckIniFile(Leftovers& left) const {
  const std::string ini = IniPath();
  // The default returned for a missing entry, so that a missing entry can be told apart from a
  // written value.
  const char kAbsent[] = "<absent>";
  for (int s = 0; s < shape_.iniSections; ++s) {
    char value[256];
    for (int e = 0; e < shape_.createdIniEntriesPerSection; ++e) {
      GetPrivateProfileStringA(IniSection(s).c_str(), CreatedIniKey(e).c_str(), kAbsent, value, sizeof value, ini.c_str());
      // A created entry counts whenever any value comes back, an empty one included.
      if (std::string(value) != kAbsent) ++left.createdIniEntries;
    }
    for (int e = 0; e < shape_.changedIniEntriesPerSection; ++e) {
      GetPrivateProfileStringA(IniSection(s).c_str(), ChangedIniKey(e).c_str(), kAbsent, value, sizeof value, ini.c_str());
      // A missing changed entry returns the default, so it counts too.
      if (OldIniValue(s, e) != value) ++left.changedIniEntries;
    }
  }
}

void BenchInstallation::ClearScratchAreas() const {
  // Calls the installation layout code's helpers, not the ones declared in bench_files.h.
  installation::RemoveContents(folder_);
  installation::DeleteKeyTree(HKEY_CURRENT_USER, kScratchRegistryKey);
}

void BenchInstallation::RemoveScratchAreas() const {
  ClearScratchAreas();
  // RemoveDirectoryA fails on a folder that is not empty, so anything the clearing could not
  // remove keeps the folder in place.
  RemoveDirectoryA(folder_.c_str());
}

}  // namespace uninstall_bench
