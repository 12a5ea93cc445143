#include "repair_bench_installation.h"

#include <cstdio>

#include "installation_layout_win32.h"

namespace repair_bench {

const char kDefaultScratchFolder[] = "C:\\DellwynRepairBench";

namespace {

namespace installation = dellwyn::installation;
using installation::DeleteKeyTree;
using installation::RemoveContents;
using installation::Section;
using installation::PathExists;

// Where the launcher keys of installation logs live under HKEY_LOCAL_MACHINE; the
// benchmark's own key is the one of its log, below it.
const char kLauncherKeys[] = "Software\\Marlet Solutions\\Marlet Installation System\\Repair";
// Every installed file carries this local modification time (an even second: DOS times
// count in two-second steps).
constexpr SYSTEMTIME kInstalledAt = {2024, 3, 4, 14, 9, 26, 52, 0};

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Contents that differ from file to file and within a file: lines of text with numbers
// between runs of pseudo-random bytes, as in program files with their strings and code.
std::string FileContent(int index) {
  std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(index * 2654435761u);
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  std::string bytes;
  bytes.reserve(kFileSize + 128);
  while (bytes.size() < kFileSize) {
    const std::uint32_t choice = next();
    if (choice % 4 == 0) {
      bytes += Format("Repair bench file %04d, record %08x: the installation's own data.\r\n", index, next());
    } else {
      const std::size_t run = 64 + choice % 960;
      for (std::size_t i = 0; i < run; i += 4) {
        const std::uint32_t word = next();
        bytes.append(reinterpret_cast<const char*>(&word), 4);
      }
    }
  }
  bytes.resize(kFileSize);
  return bytes;
}

FILETIME InstalledAtUtc() {
  FILETIME local{}, utc{};
  SystemTimeToFileTime(&kInstalledAt, &local);
  LocalFileTimeToFileTime(&local, &utc);
  return utc;
}

int EntriesIn(const std::string& directory) {
  int entries = 0;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") ++entries;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return entries;
}

// The number of sub-keys and values of a key; false when it cannot be opened.
bool CountKey(HKEY root, const std::string& path, DWORD& subkeys, DWORD& values) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  const bool queried = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                        nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return queried;
}

bool KeyIsEmpty(HKEY root, const std::string& path) {
  DWORD subkeys = 0, values = 0;
  return CountKey(root, path, subkeys, values) && subkeys == 0 && values == 0;
}

int ValuesIn(HKEY root, const std::string& path) {
  DWORD subkeys = 0, values = 0;
  return CountKey(root, path, subkeys, values) ? static_cast<int>(values) : -1;
}

}  // namespace

RepairBenchInstallation::RepairBenchInstallation(const std::string& folder) : folder_(folder) {
  for (int d = 0; d < kDirectories; ++d) directories_.push_back(Format("%s\\Part%02d", TopDirectory().c_str(), d));
  for (int i = 0; i < kDirectories * kFilesPerDirectory; ++i) {
    files_.push_back(Format("%s\\File%04d.bin", directories_[i / kFilesPerDirectory].c_str(), i));
    fileNumbers_[files_.back()] = i;
  }
  Section& section = sections_.emplace_back("Dellwyn Repair Bench", Section::CharacterSet::Ansi, "03/14/2024 09:26");
  // An installation program that is nowhere: were a file found damaged, its list could go
  // to no one.
  section.Line("Source: " + folder_ + "\\NoSuchSetup.exe | 03-14-2024 | 09:26:52 | 123456");
  section.MadeDir(TopDirectory() + "\\");
  for (const std::string& directory : directories_) section.MadeDir(directory + "\\");
  for (const std::string& file : files_) section.File(file);
}

std::string RepairBenchInstallation::TopDirectory() const { return folder_ + "\\App"; }

std::string RepairBenchInstallation::LogPath() const { return TopDirectory() + "\\INSTALL.LOG"; }

std::string RepairBenchInstallation::TempDirectory() const { return folder_ + "\\Temp"; }

std::string RepairBenchInstallation::LauncherKey() const { return installation::LauncherKeyPath(LogPath()); }

bool RepairBenchInstallation::LayOut(std::string& error) {
  Remove();
  for (const std::string& directory : {folder_, TempDirectory()}) {
    if (!CreateDirectoryA(directory.c_str(), nullptr)) {
      error = "cannot create " + directory;
      return false;
    }
  }
  installation::LayoutOptions options;
  options.folder = folder_;
  options.contents = [this](const installation::FileRecord& file, std::size_t) {
    return FileContent(fileNumbers_.at(file.path));
  };
  // The files carry the time their log lines tell, so that the repair finds every one intact.
  options.installedAt = kInstalledAt;
  error = installation::LayOutWithLog(sections_, options, LogPath());
  return error.empty() && WriteLauncherKey(error);
}

std::string RepairBenchInstallation::LogText() const { return installation::LogText(sections_); }

// The key names one required file that is not there, so that the launcher finds the
// installation damaged and offers the repair.
bool RepairBenchInstallation::WriteLauncherKey(std::string& error) const {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, LauncherKey().c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    error = "cannot create HKLM\\" + LauncherKey();
    return false;
  }
  const DWORD one = 1;
  const std::string present = files_.front();
  const std::string missing = TopDirectory() + "\\NotInstalled.dll";
  const bool written =
      RegSetValueExA(key, present.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one) ==
          ERROR_SUCCESS &&
      RegSetValueExA(key, missing.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one) ==
          ERROR_SUCCESS;
  RegCloseKey(key);
  if (!written) error = "cannot write the values of HKLM\\" + LauncherKey();
  return written;
}

std::string RepairBenchInstallation::Changes() const {
  std::string changes;
  const auto add = [&changes](const std::string& what) {
    if (!changes.empty()) changes += "; ";
    changes += what;
  };
  const FILETIME installedAt = InstalledAtUtc();
  int changed = 0;
  for (const std::string& file : files_) {
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &attributes) || attributes.nFileSizeHigh != 0 ||
        attributes.nFileSizeLow != kFileSize || CompareFileTime(&attributes.ftLastWriteTime, &installedAt) != 0) {
      ++changed;
    }
  }
  if (changed) add(Format("%d files missing or with another size or time", changed));
  if (installation::ReadWholeFile(LogPath()) != LogText()) add("the log differs");
  if (EntriesIn(TopDirectory()) != kDirectories + 1) add("other entries in " + TopDirectory());
  for (const std::string& directory : directories_) {
    if (EntriesIn(directory) != kFilesPerDirectory) add("other entries in " + directory);
  }
  if (EntriesIn(TempDirectory()) != 0) add("files left in " + TempDirectory());
  if (ValuesIn(HKEY_LOCAL_MACHINE, LauncherKey()) != 2) add("the launcher key lost its values");
  return changes;
}

void RepairBenchInstallation::Remove() const {
  if (PathExists(folder_)) {
    RemoveContents(folder_);
    RemoveDirectoryA(folder_.c_str());
  }
  DeleteKeyTree(HKEY_LOCAL_MACHINE, LauncherKey());
  // The keys above it go too when the benchmark's key was all they held.
  std::string parent = kLauncherKeys;
  for (int level = 0; level < 3 && KeyIsEmpty(HKEY_LOCAL_MACHINE, parent); ++level) {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, parent.c_str());
    parent.erase(parent.rfind('\\'));
  }
}

}  // namespace repair_bench
