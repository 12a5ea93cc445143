#include "ini_machine_win32.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "character_scan.h"
#include "file_number_win32.h"
#include "handle_walk_win32.h"
#include "owned_handle_win32.h"
#include "path_helpers_win32.h"
#include "staging_area_win32.h"
#include "system_lead_bytes_win32.h"

namespace dellwyn {
namespace {

// The name of the copy that versions of this program before the staging folder made beside the file.
constexpr char kLeftCopySuffix[] = ".~dellwyn";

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

bool WrittenToDisk(const std::string& file) {
  // A write of nothing at all hands the system's cached copy of the file to the disk.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  const OwnedHandle handle(CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  return handle && FlushFileBuffers(handle.get()) != FALSE;
}

std::vector<bool> EachAsTheSystemWritesIt(const std::string& file, const std::vector<IniWrite>& writes) {
  std::vector<bool> done;
  for (const IniWrite& write : writes) done.push_back(WriteEntry(file, write.section, write.key, write.value));
  return done;
}

// Windows 9x: no handles to folders, no links, no access lists. The copy is made beside the file
// and renamed over it; where no copy can be made or put in place, the entries are written as
// the system writes them (which fails for a read-only file, as it should).
std::vector<bool> RewriteByPaths(const std::string& file, const std::vector<IniWrite>& writes) {
  const DWORD attributes = GetFileAttributesA(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return EachAsTheSystemWritesIt(file, writes);
  }
  const std::string copy = file + kLeftCopySuffix;
  DeleteFileA(copy.c_str());  // left by a run that stopped before its replacement
  if (!CopyFileA(file.c_str(), copy.c_str(), TRUE)) return EachAsTheSystemWritesIt(file, writes);
  bool written = true;
  for (const IniWrite& write : writes) written = WriteEntry(copy, write.section, write.key, write.value) && written;
  if (written && WrittenToDisk(copy) &&
      MoveFileExA(copy.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return std::vector<bool>(writes.size(), true);
  }
  DeleteFileA(copy.c_str());
  return EachAsTheSystemWritesIt(file, writes);
}

// The access list of the file open as `from` (with READ_CONTROL) given as it is, inherited
// entries and all, to the file open as `to` (with WRITE_DAC): once `to` takes the file's place,
// the entries it inherits are its folder's again.
bool SameAccessList(HANDLE from, HANDLE to) {
  DWORD needed = 0;
  GetKernelObjectSecurity(from, DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<char> descriptor(needed);
  return GetKernelObjectSecurity(from, DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed) &&
         SetKernelObjectSecurity(to, DACL_SECURITY_INFORMATION, descriptor.data());
}

bool FileAttributesOf(HANDLE handle, DWORD& attributes) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return false;
  attributes = information.dwFileAttributes;
  return true;
}

// The INI file's folder walked to again right before the copy takes the file's name, and found
// to be the folder walked to first. Windows renames through the handle of the folder; Wine
// renames by the path that handle was opened by, through whatever a user has put on it since:
// walked to again, the time for a swap shrinks from the whole writing of the copy to the few
// calls between this check and the rename.
std::optional<FolderWalk> SameFolderAgain(const std::string& folderPath, HANDLE folder) {
  FolderWalk again = OpenFolderByWalk(folderPath);
  if (again.end != WalkEnd::kOpened) return std::nullopt;
  const std::optional<std::uint64_t> first = FileNumberOf(folder);
  const std::optional<std::uint64_t> now = FileNumberOf(again.folder.get());
  if (!first || !now || *first != *now) {
    SetLastError(ERROR_FILE_INVALID);
    return std::nullopt;
  }
  return again;
}

// Writes the entries to the copy `copyName` of the staging batch, and makes it replace the file
// `name` of the walked folder (or, where there was none, become it). False when any step fails.
bool WriteAndPutInPlace(const std::vector<IniWrite>& writes, StagingBatch& batch, const std::string& copyName,
                        OwnedHandle& original, const std::string& folderPath, HANDLE walkedFolder,
                        const std::string& name) {
  const std::string copyPath = batch.path + "\\" + copyName;
  bool written = true;
  for (const IniWrite& write : writes) written = WriteEntry(copyPath, write.section, write.key, write.value) && written;
  if (!written || !WrittenToDisk(copyPath)) return false;
  CheckedEntry copy = OpenCheckedEntry(batch.folder.get(), copyName, nullptr, EntryKind::kFile,
                                       DELETE | WRITE_DAC | GENERIC_READ | GENERIC_WRITE);
  if (!copy.handle || (original && !SameAccessList(original.get(), copy.handle.get()))) return false;
  // The file's name is not taken while the file is held open.
  const bool replacing = static_cast<bool>(original);
  original.Close();
  const std::optional<FolderWalk> again = SameFolderAgain(folderPath, walkedFolder);
  if (!again) return false;
  const HANDLE folder = again->folder.get();
  if (!replacing) {
    // A new file is made in its folder as the system would make it there, with the access list
    // the folder hands down; its contents come from the written copy.
    NewFileInFolder made = CopyToNewEntry(copy.handle.get(), folder, name);
    return made.end == NewFileCopy::kCopied && FlushFileBuffers(made.handle.get()) != FALSE;
  }
  if (!RenameOver(copy.handle.get(), folder, name)) return false;
  // Where the rename went by a path that a link took elsewhere (Wine), the copy is not in the
  // folder: the run must not count the file as rewritten.
  if (!HoldsTheSameFile(folder, name, copy.handle.get())) {
    SetLastError(ERROR_FILE_INVALID);
    return false;
  }
  return FlushFileBuffers(copy.handle.get()) != FALSE;
}

// The rewrite through the walked folder; false when any step failed (nothing was changed then).
bool RewriteThroughHandles(const std::string& file, const std::vector<IniWrite>& writes, StagingArea& staging) {
  const std::size_t slash = FindLastCharacter(file, '\\', SystemLeadBytes());
  if (slash == std::string::npos || slash + 1 == file.size()) return false;
  const std::string name = file.substr(slash + 1);
  const FolderWalk walk = OpenFolderByWalk(file.substr(0, slash + 1));
  // A link or a swapped folder on the way: nothing is written, not even by the system's path.
  if (walk.end != WalkEnd::kOpened) return false;
  // Left beside the file by an earlier version of this program that stopped before its rename.
  EraseInFolder(walk.folder.get(), name + kLeftCopySuffix);
  CheckedEntry original =
      OpenCheckedEntry(walk.folder.get(), name, nullptr, EntryKind::kFile, FILE_READ_DATA | READ_CONTROL);
  if (!original.handle && original.end != FileErasure::kMissing) return false;
  DWORD attributes = 0;
  if (original.handle && (!FileAttributesOf(original.handle.get(), attributes) ||
                          (attributes & FILE_ATTRIBUTE_READONLY) != 0)) {
    // Read-only stays read-only: the system's writes would fail on it too.
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  std::optional<StagingBatch> batch = staging.NewBatch(file);
  if (!batch) return false;
  bool done = false;
  bool copied = true;
  if (original.handle) copied = CopyToNewEntry(original.handle.get(), batch->folder.get(), name).end == NewFileCopy::kCopied;
  if (copied) {
    done = WriteAndPutInPlace(writes, *batch, name, original.handle, file.substr(0, slash + 1), walk.folder.get(), name);
  }
  const DWORD error = GetLastError();
  EraseInFolder(batch->folder.get(), name);  // the copy, where it did not take the file's place
  staging.RemoveBatch(*batch);
  SetLastError(error);
  return done;
}

}  // namespace

bool Win32IniMachine::FileExists(const std::string& path) { return dellwyn::FileExists(path); }

bool Win32IniMachine::WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                                    const std::optional<std::string>& value) {
  return WriteIniEntries(file, {IniWrite{section, key, value}}).front();
}

std::vector<bool> Win32IniMachine::WriteIniEntries(const std::string& file, const std::vector<IniWrite>& writes) {
  // The system keeps the sections of some INI files in the registry: its writes never rewrite a
  // file there.
  if (MappedToRegistry(file)) return EachAsTheSystemWritesIt(file, writes);
  if (!HandleWalkAvailable()) return RewriteByPaths(file, writes);
  // The system rewrites an INI file in place, emptying it first: a run stopped in between would
  // leave it empty or cut short, the entries of other programs lost. So the entries are
  // written to a copy, which goes to the disk, gets the file's access list and then replaces
  // the file in one step, a rename over it. The system's functions write by path, and a user
  // may swap the file's folder for a link: the copy is made and written in the run's staging
  // folder, which no user can change, from the file opened through its walked folder, and it
  // takes the file's name through that folder's handle.
  return std::vector<bool>(writes.size(), RewriteThroughHandles(file, writes, staging_));
}

}  // namespace dellwyn
