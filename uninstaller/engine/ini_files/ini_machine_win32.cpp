#include "ini_machine_win32.h"

#include <windows.h>

#include <vector>

#include "character_scan.h"
#include "handle_walk_win32.h"
#include "owned_handle_win32.h"
#include "path_helpers_win32.h"
#include "system_lead_bytes_win32.h"

namespace dellwyn {
namespace {

// The copy gets the file's access list before it takes the file's place. True too where files
// have no access lists (the 9x family).
bool SameAccessList(const std::string& file, const std::string& copy) {
  DWORD needed = 0;
  if (!GetFileSecurityA(file.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed)) {
    if (GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) return true;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  }
  std::vector<char> descriptor(needed);
  return GetFileSecurityA(file.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed) &&
         SetFileSecurityA(copy.c_str(), DACL_SECURITY_INFORMATION, descriptor.data());
}

// The system keeps the sections of some INI files (WIN.INI, SYSTEM.INI ...) in the registry:
// their writes never rewrite a file.
bool MappedToRegistry(const std::string& file) {
  const std::string name = file.substr(file.find_last_of("\\/") + 1);
  HKEY key = nullptr;
  const std::string path = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\IniFileMapping\\" + name;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool WriteEntry(const std::string& file, const std::string& section, const std::string& key,
                const std::optional<std::string>& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value ? value->c_str() : nullptr, file.c_str()) !=
         FALSE;
}

// The copy (written beside the file) takes the file's name. Through the file's folder, opened by
// a checked walk, and a handle to the copy in it: whatever a user swapped in on the path since
// the copy was made, only the entry of that name in the file's own folder is replaced, and only
// by the entry of the copy's name there. Nothing is written through the file itself either, which
// may be a hard link to another program's file.
bool TakesTheFilesPlace(const std::string& copy, const std::string& file) {
  if (!HandleWalkAvailable()) {
    return MoveFileExA(copy.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  }
  const std::size_t slash = FindLastCharacter(file, '\\', SystemLeadBytes());
  if (slash == std::string::npos) return false;
  const FolderWalk walk = OpenFolderByWalk(file.substr(0, slash + 1));
  if (walk.end != WalkEnd::kOpened) return false;
  const CheckedEntry copied =
      OpenCheckedEntry(walk.folder.get(), copy.substr(slash + 1), nullptr, EntryKind::kFile, DELETE | GENERIC_WRITE);
  return copied.handle && RenameOver(copied.handle.get(), walk.folder.get(), file.substr(slash + 1)) &&
         FlushFileBuffers(copied.handle.get()) != FALSE;
}

bool WrittenToDisk(const std::string& file) {
  // A write of nothing at all hands the system's cached copy of the file to the disk.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  const OwnedHandle handle(CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  return handle && FlushFileBuffers(handle.get()) != FALSE;
}

}  // namespace

bool Win32IniMachine::FileExists(const std::string& path) { return dellwyn::FileExists(path); }

bool Win32IniMachine::WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                                    const std::optional<std::string>& value) {
  return WriteIniEntries(file, {IniWrite{section, key, value}}).front();
}

std::vector<bool> Win32IniMachine::WriteIniEntries(const std::string& file, const std::vector<IniWrite>& writes) {
  const auto eachAsTheSystemWritesIt = [&] {
    std::vector<bool> done;
    for (const IniWrite& write : writes) done.push_back(WriteEntry(file, write.section, write.key, write.value));
    return done;
  };
  // The system rewrites an INI file in place, emptying it first: a run stopped in between would
  // leave it empty or cut short, the entries of other programs lost. So the entries are
  // written to a copy beside the file, which goes to the disk, gets the file's access list and
  // then replaces the file in one step: a rename over it, which the file system makes in one
  // step (the system's ReplaceFile is not: it moves the file aside first), through handles. Where the system
  // keeps the file in the registry, or no copy can be made or put in place, the entries are
  // written as the system writes them (which fails for a read-only file, as it should).
  const DWORD attributes = GetFileAttributesA(file.c_str());
  if (MappedToRegistry(file) || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return eachAsTheSystemWritesIt();
  }
  const std::string copy = file + ".~dellwyn";
  DeleteFileA(copy.c_str());  // left by a run that stopped before its replacement
  if (!CopyFileA(file.c_str(), copy.c_str(), TRUE)) return eachAsTheSystemWritesIt();
  bool written = true;
  for (const IniWrite& write : writes) written = WriteEntry(copy, write.section, write.key, write.value) && written;
  if (written && WrittenToDisk(copy) && SameAccessList(file, copy) && TakesTheFilesPlace(copy, file)) {
    return std::vector<bool>(writes.size(), true);
  }
  DeleteFileA(copy.c_str());
  return eachAsTheSystemWritesIt();
}

}  // namespace dellwyn
