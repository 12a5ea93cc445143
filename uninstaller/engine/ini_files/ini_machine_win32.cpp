#include "engine/ini_files/ini_machine_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/character_scan.h"
#include "engine/files/checked_write_win32.h"
#include "engine/files/file_number_win32.h"
#include "engine/files/handle_walk_win32.h"
#include "engine/ini_files/core/ini_text_edit.h"
#include "engine/system/open_by_path_win32.h"
#include "engine/system/path_helpers_win32.h"
#include "engine/ini_files/replace_by_path_win32.h"
#include "engine/files/staging_area_win32.h"
#include "engine/system/system_lead_bytes_win32.h"

namespace dellwyn {
namespace {

// The name of the copy that versions of this program before the staging folder made beside the file.
constexpr char kLeftCopySuffix[] = ".~dellwyn";

// Whether the system keeps `section` of the INI file in the registry (WIN.INI, SYSTEM.INI ...):
// its writes there never touch the file. The file's mapping names such sections, or maps every
// section by its default value; the other sections stay in the file.
bool SectionMappedToRegistry(const std::string& file, const std::string& section) {
  const std::string name = file.substr(file.find_last_of("\\/") + 1);
  HKEY key = nullptr;
  const std::string path = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\IniFileMapping\\" + name;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const bool mapped = RegQueryValueExA(key, section.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS ||
                      RegQueryValueExA(key, "", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return mapped;
}

bool WriteEntry(const std::string& file, const std::string& section, const std::string& key,
                const std::optional<std::string>& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value ? value->c_str() : nullptr, file.c_str()) !=
         FALSE;
}

// The whole file read through the handle.
bool ReadAll(HANDLE file, std::string& text) {
  char buffer[16384];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) return false;
    if (read == 0) return true;
    text.append(buffer, read);
  }
}

std::vector<bool> EachAsTheSystemWritesIt(const std::string& file, const std::vector<IniWrite>& writes) {
  std::vector<bool> done;
  for (const IniWrite& write : writes) done.push_back(WriteEntry(file, write.section, write.key, write.value));
  return done;
}

// Windows 9x: no handles to folders, no links, no access lists. The new file is written beside
// the file and renamed over it; a missing or read-only file is left to the system's writes
// (which make the one and fail on the other, as they should).
bool RewriteByPaths(const std::string& file, const std::vector<IniWrite>& writes) {
  const DWORD attributes = GetFileAttributesA(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    const std::vector<bool> done = EachAsTheSystemWritesIt(file, writes);
    return std::find(done.begin(), done.end(), false) == done.end();
  }
  std::string text;
  {
    const OwnedHandle original = OpenFileToRead(file, OthersMay::kReadAndWrite);
    if (!original || !ReadAll(original.get(), text)) return false;
  }
  const std::string rewritten = WithIniWrites(text, writes, SystemLeadBytes());
  if (rewritten == text) return true;
  const std::string copy = file + kLeftCopySuffix;
  DeleteFileA(copy.c_str());  // left by a run that stopped before its replacement
  OwnedHandle written =
      OpenNewFileToWrite(copy, IfFileExists::kFail, OthersMay::kNothing,
                         attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
  if (!written) return false;
  const bool whole = WriteWholeText(written.get(), rewritten);
  written.Close();
  if (whole && ReplaceByPath(copy, file)) return true;
  const DWORD error = GetLastError();
  DeleteFileA(copy.c_str());
  SetLastError(error);
  return false;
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

// Writes `text` to the new file `name` of the staging batch, and makes it replace the file `name`
// of the walked folder (or, where there was none, become it), with the access list and the
// attributes of `original`. False when any step fails: every write must take all it was given,
// and the copy must be on the disk holding all of `text`, before it takes the file's place.
bool WriteAndPutInPlace(const std::string& text, StagingBatch& batch, OwnedHandle& original, DWORD attributes,
                        const std::string& folderPath, HANDLE walkedFolder, const std::string& name) {
  const OwnedHandle copy = StagingArea::NewFileIn(batch, name);
  if (!copy || !WriteWholeText(copy.get(), text)) return false;
  constexpr DWORD kCarried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  if (original && (!SameAccessList(original.get(), copy.get()) ||
                   ((attributes & kCarried) != 0 && !SetAttributesThrough(copy.get(), attributes & kCarried)))) {
    return false;
  }
  // The file's name is not taken while the file is held open.
  const bool replacing = static_cast<bool>(original);
  original.Close();
  const std::optional<FolderWalk> again = SameFolderAgain(folderPath, walkedFolder);
  if (!again) return false;
  const HANDLE folder = again->folder.get();
  if (!replacing) {
    // A new file is made in its folder as the system would make it there, with the access list
    // the folder hands down; its contents come from the written copy.
    NewFileInFolder made = CopyToNewEntry(copy.get(), folder, name);
    return made.end == NewFileCopy::kCopied;
  }
  if (!RenameOver(copy.get(), folder, name)) return false;
  // Where the rename went by a path that a link took elsewhere (Wine), the copy is not in the
  // folder: the run must not count the file as rewritten.
  if (!HoldsTheSameFile(folder, name, copy.get())) {
    SetLastError(ERROR_FILE_INVALID);
    return false;
  }
  return FlushFileBuffers(copy.get()) != FALSE;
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
  CheckedEntry original = OpenCheckedEntry(walk.folder.get(), name, nullptr, EntryKind::kFile,
                                           FILE_READ_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL);
  if (!original.handle && original.end != FileErasure::kMissing) return false;
  DWORD attributes = 0;
  if (original.handle && (!FileAttributesOf(original.handle.get(), attributes) ||
                          (attributes & FILE_ATTRIBUTE_READONLY) != 0)) {
    // Read-only stays read-only: the system's writes would fail on it too.
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  std::string text;
  if (original.handle && !ReadAll(original.handle.get(), text)) return false;
  const std::string rewritten = WithIniWrites(text, writes, SystemLeadBytes());
  // Entries already as asked (or deleted where there was no file): nothing is written.
  if (rewritten == text) return true;
  std::optional<StagingBatch> batch = staging.NewBatch(file);
  if (!batch) return false;
  const bool done = WriteAndPutInPlace(rewritten, *batch, original.handle, attributes, file.substr(0, slash + 1),
                                       walk.folder.get(), name);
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
  // The sections the system keeps in the registry are written as the system writes them; the
  // others are written to the file.
  std::vector<bool> done(writes.size(), false);
  std::vector<IniWrite> toFile;
  std::vector<std::size_t> toFileIndexes;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    if (SectionMappedToRegistry(file, writes[i].section)) {
      done[i] = WriteEntry(file, writes[i].section, writes[i].key, writes[i].value);
    } else {
      toFile.push_back(writes[i]);
      toFileIndexes.push_back(i);
    }
  }
  if (toFile.empty()) return done;
  // The system rewrites an INI file in place, emptying it first: a run stopped in between, or a
  // disk that runs out of room (for which the system's write reports success), would leave it
  // empty or cut short, the entries of other programs lost. So the new file is composed here
  // (WithIniWrites does what the system's write does), written with checked writes to a copy
  // that goes to the disk, gets the file's access list and then replaces the file in one step,
  // a rename over it. A user may swap the file's folder for a link: the copy is written in the
  // run's staging folder, which no user can change, from the file read through its walked
  // folder, and it takes the file's name through that folder's handle.
  const bool rewritten = HandleWalkAvailable() ? RewriteThroughHandles(file, toFile, staging_) : RewriteByPaths(file, toFile);
  for (const std::size_t i : toFileIndexes) done[i] = rewritten;
  return done;
}

}  // namespace dellwyn
