#include "engine/files/recycle_bin_win32.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <optional>

#include "engine/files/core/directory_rules.h"
#include "engine/registry/registry_key_win32.h"
#include "engine/system/system_library_win32.h"

namespace dellwyn {
namespace {

constexpr char kBitBucketKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BitBucket";
constexpr char kExplorerPolicyKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// A number of the shell's settings: a DWORD, or (as older systems write it) up to four bytes
// of binary data; nothing when absent or unreadable.
std::optional<DWORD> SettingOf(HKEY root, const std::string& key, const char* name) {
  const RegistryKey opened(root, key, KEY_QUERY_VALUE);
  if (!opened) return std::nullopt;
  BYTE data[4] = {};
  DWORD size = sizeof data;
  DWORD type = 0;
  if (RegQueryValueExA(opened.get(), name, nullptr, &type, data, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_DWORD && type != REG_BINARY) return std::nullopt;
  DWORD value = 0;
  std::memcpy(&value, data, size < sizeof value ? size : sizeof value);
  return value;
}

bool FlagSet(HKEY root, const std::string& key, const char* name) {
  return SettingOf(root, key, name).value_or(0) != 0;
}

// "{GUID}" of the volume whose root is `root`, as the per-user settings of the bin name it on
// the NT family since Vista; empty where the system cannot say.
std::string VolumeGuid(const std::string& root) {
  using VolumeName = BOOL(WINAPI*)(LPCSTR, LPSTR, DWORD);
  // Looked up: the Windows 9x family lacks it.
  const auto volumeName = LibraryEntry<VolumeName>(GetModuleHandleA("KERNEL32.DLL"), "GetVolumeNameForVolumeMountPointA");
  char name[MAX_PATH] = {};
  if (!volumeName || !volumeName(root.c_str(), name, sizeof name)) return std::string();
  const char* open = std::strchr(name, '{');
  const char* close = open ? std::strchr(open, '}') : nullptr;
  return close ? std::string(open, close + 1) : std::string();
}

// True when the user or the administrator has the bin delete files of the drive at once.
bool SwitchedOff(const std::string& root) {
  if (FlagSet(HKEY_CURRENT_USER, kExplorerPolicyKey, "NoRecycleFiles") ||
      FlagSet(HKEY_LOCAL_MACHINE, kExplorerPolicyKey, "NoRecycleFiles")) {
    return true;
  }
  const std::string guid = VolumeGuid(root);
  if (!guid.empty() &&
      FlagSet(HKEY_CURRENT_USER, std::string(kBitBucketKey) + "\\Volume\\" + guid, "NukeOnDelete")) {
    return true;
  }
  // Before Vista: one setting for every drive, or one per drive letter.
  if (FlagSet(HKEY_LOCAL_MACHINE, kBitBucketKey, "UseGlobalSettings")) {
    return FlagSet(HKEY_LOCAL_MACHINE, kBitBucketKey, "NukeOnDelete");
  }
  return FlagSet(HKEY_LOCAL_MACHINE, std::string(kBitBucketKey) + "\\" + root.substr(0, 1), "NukeOnDelete");
}

// The size of the drive in bytes; nothing where the system cannot say.
std::optional<ULONGLONG> DriveSize(const std::string& root) {
  using DiskSpace = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
  // Looked up: the first Windows 95 lacks it.
  const auto diskSpace = LibraryEntry<DiskSpace>(GetModuleHandleA("KERNEL32.DLL"), "GetDiskFreeSpaceExA");
  ULARGE_INTEGER available;
  ULARGE_INTEGER total;
  if (!diskSpace || !diskSpace(root.c_str(), &available, &total, nullptr)) return std::nullopt;
  return total.QuadPart;
}

// The most the bin keeps of the drive, in bytes, as the user's settings say; nothing when they
// do not say. The shell deletes for good a file larger than that, and FOF_NOCONFIRMATION
// silences its warning.
std::optional<ULONGLONG> BinCapacity(const std::string& root) {
  const std::string guid = VolumeGuid(root);
  if (!guid.empty()) {
    if (const auto megabytes = SettingOf(HKEY_CURRENT_USER, std::string(kBitBucketKey) + "\\Volume\\" + guid,
                                         "MaxCapacity")) {
      return ULONGLONG{*megabytes} * 1024 * 1024;
    }
  }
  // Before Vista: a percentage of the drive, one for every drive or one per drive letter.
  const std::string holder = FlagSet(HKEY_LOCAL_MACHINE, kBitBucketKey, "UseGlobalSettings")
                                 ? std::string(kBitBucketKey)
                                 : std::string(kBitBucketKey) + "\\" + root.substr(0, 1);
  const std::optional<DWORD> percent = SettingOf(HKEY_LOCAL_MACHINE, holder, "Percent");
  const std::optional<ULONGLONG> size = percent ? DriveSize(root) : std::nullopt;
  if (!size) return std::nullopt;
  return *size / 100 * (*percent < 100 ? *percent : 100);
}

// The shell has a bin for the drive and can say what it holds.
bool ShellKnowsBin(const std::string& root) {
  using QueryBin = HRESULT(WINAPI*)(LPCSTR, SHQUERYRBINFO*);
  static const auto query = SystemEntry<QueryBin>("SHELL32.DLL", "SHQueryRecycleBinA");
  if (!query) return false;
  SHQUERYRBINFO information;
  std::memset(&information, 0, sizeof information);
  information.cbSize = sizeof information;
  return query(root.c_str(), &information) == S_OK;
}

// The size of a plain file: not a directory, not a link (the shell would move what a name of a
// directory holds as a whole); nothing for anything else.
std::optional<ULONGLONG> PlainFileSize(const std::string& path) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return std::nullopt;
  return (ULONGLONG{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
}

bool Gone(const std::string& path) {
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool RecycleBinTakesFrom(const std::string& directory) {
  // Only a drive letter's path has a bin; a network path ("\\server\share") has none.
  if (directory.size() < 3 || directory[1] != ':' || directory[2] != '\\') return false;
  const std::string root = directory.substr(0, 3);
  return GetDriveTypeA(root.c_str()) == DRIVE_FIXED && !SwitchedOff(root) && ShellKnowsBin(root);
}

std::vector<bool> MoveToRecycleBin(const std::string& directory, const std::vector<std::string>& names) {
  std::vector<bool> recycled(names.size(), false);
  using FileOperation = int(WINAPI*)(SHFILEOPSTRUCTA*);
  static const auto operate = SystemEntry<FileOperation>("SHELL32.DLL", "SHFileOperationA");
  if (!operate || !RecycleBinTakesFrom(directory)) return recycled;
  const std::optional<ULONGLONG> capacity = BinCapacity(directory.substr(0, 3));
  // The paths one after another, each ended by a zero, the list by a second zero.
  std::string from;
  std::vector<std::string> handed(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string path = PathInDirectory(directory, names[i]);
    if (path.size() > kLongestPath) continue;
    const std::optional<ULONGLONG> size = PlainFileSize(path);
    if (!size || (capacity && *size > *capacity)) continue;
    handed[i] = path;
    from += path;
    from += '\0';
  }
  if (from.empty()) return recycled;
  from += '\0';
  SHFILEOPSTRUCTA operation;
  std::memset(&operation, 0, sizeof operation);
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  // The result says little about single files: each is looked at afterwards.
  operate(&operation);
  for (std::size_t i = 0; i < names.size(); ++i) recycled[i] = !handed[i].empty() && Gone(handed[i]);
  return recycled;
}

}  // namespace dellwyn
