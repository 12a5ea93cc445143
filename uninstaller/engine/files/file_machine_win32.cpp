#include "engine/files/file_machine_win32.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "engine/files/core/directory_rules.h"
#include "engine/files/file_number_win32.h"
#include "engine/files/handle_walk_win32.h"
#include "engine/trust/log_trust_win32.h"
#include "engine/system/open_by_path_win32.h"
#include "engine/system/path_helpers_win32.h"
#include "engine/trust/private_descriptor_win32.h"
#include "engine/files/recycle_bin_win32.h"
#include "engine/registry/registry_text_win32.h"
#include "engine/files/shell_notify_win32.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "engine/system/system_directories_win32.h"
#include "engine/system/system_library_win32.h"
#include "engine/system/system_text_win32.h"

namespace dellwyn {
namespace {

const char kCurrentVersionKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
const char kProfileListKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The shell's folders as the registry names them, for the user and for the machine.
const char* const kUserShellFolders[] = {"Desktop", "Start Menu", "Programs", "Startup", "Personal", "AppData",
                                         "Local AppData", "My Documents"};
const char* const kCommonShellFolders[] = {"Common Desktop", "Common Start Menu", "Common Programs",
                                           "Common Startup", "Common Documents", "Common AppData"};

// The same folders through the shell's own function where it has one (loaded by name: older
// systems lack it), with the ones the registry does not list. CSIDL numbers of the desktop,
// programs, documents, start-up, start menu, the common ones, application data, the profile,
// program files and common files (and their x86 forms), Windows, the system directory (and its
// x86 form), fonts, favourites, recent, send-to, music, video, pictures, templates, the
// network and printer neighbourhoods, the browser's cache, cookies and history, and the
// administrative tools.
const int kShellFolderIds[] = {0x0010, 0x0002, 0x0005, 0x0007, 0x000b, 0x0016, 0x0017, 0x0018, 0x0019, 0x001a,
                               0x001c, 0x0023, 0x002e, 0x0028, 0x0026, 0x002b, 0x002a, 0x002c, 0x0024, 0x0025,
                               0x0029, 0x0014, 0x0006, 0x001f, 0x0008, 0x0009, 0x000d, 0x0035, 0x000e, 0x0037,
                               0x0027, 0x0036, 0x0015, 0x002d, 0x0013, 0x001b, 0x0020, 0x0021, 0x0022, 0x0030,
                               0x002f};
const int kProfileId = 0x0028;

using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, char*);

std::string ParentFolder(const std::string& folder) {
  const std::size_t lastBackslash = folder.find_last_of('\\', folder.size() > 1 ? folder.size() - 2 : 0);
  return lastBackslash == std::string::npos ? std::string() : folder.substr(0, lastBackslash);
}

// The folder that holds every user's profile, and the folder above it: taking either would
// take every profile.
void AddProfilesFolder(std::vector<std::string>& folders, const std::string& profilesFolder) {
  if (profilesFolder.empty()) return;
  folders.push_back(profilesFolder);
  const std::string above = ParentFolder(profilesFolder);
  if (!above.empty()) folders.push_back(above);
}

std::string ExpandedText(const std::string& text) {
  return SystemText(MAX_PATH + 1, [&text](char* buffer, std::size_t size) {
    const DWORD needed = ExpandEnvironmentStringsA(text.c_str(), buffer, static_cast<DWORD>(size));
    if (needed == 0) return BufferAnswer::Whole(0);
    return needed <= size ? BufferAnswer::Whole(needed - 1) : BufferAnswer::Cut(0, needed);
  });
}

void AddShellFolders(std::vector<std::string>& folders) {
  const auto getFolderPath = SystemEntry<GetFolderPath>("SHELL32.DLL", "SHGetFolderPathA");
  if (!getFolderPath) return;
  for (const int id : kShellFolderIds) {
    char path[MAX_PATH] = "";
    if (getFolderPath(nullptr, id, nullptr, 0, path) != S_OK || !path[0]) continue;
    folders.push_back(path);
    if (id == kProfileId) AddProfilesFolder(folders, ParentFolder(path));
  }
}

// The roots of the fixed drives. A removable drive is not opened to learn what its root is (the
// system may ask for a disk to be put in): every directory that is its own drive's root is
// refused in any case.
void AddDriveRoots(std::vector<std::string>& folders) {
  const DWORD drives = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    if (!(drives & (1u << letter))) continue;
    const std::string root = std::string(1, static_cast<char>('A' + letter)) + ":\\";
    const UINT type = GetDriveTypeA(root.c_str());
    if (type == DRIVE_FIXED || type == DRIVE_RAMDISK) folders.push_back(root);
  }
}

// Windows 95, 98 and Me: no reparse points, no access rights on files, and no handles to
// directories.
bool IsWindows9x() { return (GetVersion() & 0x80000000u) != 0; }

// Where Windows 9x cannot open a directory, it is known by its full path in long form, folded:
// the system has no other spellings of a directory than those this undoes.
std::optional<FileIdentity> IdentityByPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  std::string canonical = NormalizedPath(FullPath(path), kLongForm);
  while (canonical.size() > 3 && canonical.back() == '\\') canonical.pop_back();
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : canonical) {
    hash = (hash ^ static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)) * 1099511628211ull;
  }
  return FileIdentity{0, hash, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, false};
}

// Opens a path only to learn what it is. Backup semantics open directories too; the reparse
// point flag opens a link itself instead of what it leads to. No access beyond the attributes
// is asked, so files that others hold open can be opened as well.
OwnedHandle OpenToIdentify(const std::string& path) {
  return OpenToLookAt(path, FILE_READ_ATTRIBUTES, AtALink::kOpenTheLink);
}

// Whether only the principals an elevated run trusts may change the folders on the way to the
// file `path`, by the judgement of the run's log: none may add to the file's own folder or take
// anything out of it, nor take a folder above out of its parent.
bool FoldersOnlyTrustedMayChange(const std::string& path) {
  LogPathSecurity security = ReadLogPathSecurity(path);
  // The file itself is not judged: what it holds does not steer the move. Its folder is judged
  // as the folder of a log that is not there yet: whoever may add to it could put a link there.
  if (security.logFound && !security.objects.empty()) security.objects.pop_back();
  security.logFound = false;
  if (security.objects.empty()) return false;
  return JudgeLogTrust(security, TrustedPrincipals(ProcessUserSid())).trusted();
}

// How many names a copy made beside an installed file tries before it gives up.
constexpr int kCopyNameAttempts = 16;

// Keeps the system's error of the failed call across the calls made to explain it, for
// whoever reports the failure next.
class KeptError {
 public:
  KeptError() : error_(GetLastError()) {}
  ~KeptError() { SetLastError(error_); }
  KeptError(const KeptError&) = delete;
  KeptError& operator=(const KeptError&) = delete;
  DWORD error() const { return error_; }

 private:
  DWORD error_;
};

// The last component of `path`, the name of its entry in its folder.
std::string EntryName(const std::string& path) {
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', SystemLeadBytes());
  return lastBackslash == std::string::npos ? path : path.substr(lastBackslash + 1);
}

FileErasure ErasureOf(const std::string& path, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return FileErasure::kMissing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileErasure::kInUse;
    case ERROR_ACCESS_DENIED: {
      const DWORD attributes = GetFileAttributesA(path.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) return FileErasure::kDenied;
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileErasure::kIsDirectory;
      // Windows 9x knows no rights on files: a file it will not delete that is not read-only
      // is held open.
      if (IsWindows9x() && !(attributes & FILE_ATTRIBUTE_READONLY)) return FileErasure::kInUse;
      return FileErasure::kDenied;
    }
    default:
      return FileErasure::kFailed;
  }
}

// Writes `text` at the end of the file open as `file` and flushes it to the disk.
bool AppendThrough(HANDLE file, const std::string& text) {
  // The 9x family has SetFilePointer only.
  if (SetFilePointer(file, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return false;
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  return wrote && FlushFileBuffers(file) && written == text.size();
}

}  // namespace

bool Win32FileMachine::FileExists(const std::string& path) { return dellwyn::FileExists(path); }

std::optional<FileIdentity> Win32FileMachine::Identify(const std::string& path) {
  OwnedHandle handle = OpenToIdentify(path);
  if (!handle) return IsWindows9x() ? IdentityByPath(path) : std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const BOOL known = GetFileInformationByHandle(handle.get(), &information);
  handle.Close();
  if (!known) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow,
                      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                      ShownAsLink(information.dwFileAttributes, path)};
}

std::optional<FileIdentity> Win32FileMachine::IdentifyWithoutVolume(const std::string& path) {
  if (const std::optional<FileIdentity> listed = ListedIdentity(path)) return listed;
  OwnedHandle handle = OpenToIdentify(path);
  if (!handle) return IsWindows9x() ? IdentityByPath(path) : std::nullopt;
  const std::optional<std::uint64_t> number = FileNumberOf(handle.get());
  handle.Close();
  // A system that cannot give the number alone gives the whole identity.
  if (!number) return Identify(path);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  // These are the path's own attributes, which show a link on Windows and under Wine alike.
  return FileIdentity{0, *number, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0};
}

// A removal that goes through many entries of one folder asks what each is before it acts on
// it; the folder's kept listing says so without opening each by its path. The answer binds what
// follows: an entry so identified is acted on only while it is still the entry listed (OpenByWalk
// takes no second walk for it), so what is removed is what was judged.
std::optional<FileIdentity> Win32FileMachine::ListedIdentity(const std::string& path) {
  if (!HandleWalkAvailable()) return std::nullopt;
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', SystemLeadBytes());
  if (lastBackslash == std::string::npos || lastBackslash + 1 == path.size()) return std::nullopt;
  WalkedFolders::Folder* parent = walked_.Find(path.substr(0, lastBackslash + 1));
  if (!parent || !parent->listed) return std::nullopt;
  const ListedEntry* entry = parent->listing.GiveIdentity(path.substr(lastBackslash + 1));
  if (!entry) return std::nullopt;
  return FileIdentity{0, entry->id, entry->directory, entry->link};
}

std::vector<DirectoryEntry> Win32FileMachine::List(const std::string& pattern) {
  std::vector<DirectoryEntry> entries;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return entries;
}

std::string Win32FileMachine::NormalizePath(const std::string& path, bool longForm) {
  return NormalizedPath(path, longForm);
}

std::string Win32FileMachine::WindowsDirectory() { return dellwyn::WindowsDirectory(); }

std::string Win32FileMachine::SystemDirectory() { return dellwyn::SystemDirectory(); }

std::vector<std::string> Win32FileMachine::ProtectedDirectories() {
  std::vector<std::string> folders;
  AddDriveRoots(folders);
  for (const char* value : {"ProgramFilesDir", "CommonFilesDir", "ProgramFilesDir (x86)", "CommonFilesDir (x86)"}) {
    if (const auto folder = RegistryString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, value)) {
      folders.push_back(*folder);
      const std::size_t lastBackslash = folder->rfind('\\');
      if (lastBackslash != std::string::npos) folders.push_back(folder->substr(0, lastBackslash));
    }
  }
  for (const char* value : kUserShellFolders) {
    if (const auto folder = RegistryString(HKEY_CURRENT_USER, kShellFoldersKey, value)) folders.push_back(*folder);
  }
  for (const char* value : kCommonShellFolders) {
    if (const auto folder = RegistryString(HKEY_LOCAL_MACHINE, kShellFoldersKey, value)) folders.push_back(*folder);
  }
  if (const auto profiles = RegistryString(HKEY_LOCAL_MACHINE, kProfileListKey, "ProfilesDirectory")) {
    AddProfilesFolder(folders, ExpandedText(*profiles));
  }
  AddShellFolders(folders);
  return folders;
}

std::optional<std::string> Win32FileMachine::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Win32FileMachine::CanRecycle(const std::string& directory) { return RecycleBinTakesFrom(directory); }

std::vector<bool> Win32FileMachine::Recycle(const std::string& directory, const std::vector<std::string>& names) {
  ForgetWalkedFolder();
  if (!HandleWalkAvailable() || names.empty()) return MoveToRecycleBin(directory, names);
  // The bin takes paths, and moves by them: a folder on the way swapped for a link between a
  // check and the shell's move would hand it another program's files. So each file is first
  // moved, through the handle opened and checked on it, into a folder of the run's own that no
  // user can change, and handed to the shell from there. A link or a swapped folder on the way
  // keeps them all, a link or a folder in place of a file keeps that one; what could not be
  // moved there is not recycled.
  std::vector<bool> recycled(names.size(), false);
  if (!RecycleBinTakesFrom(directory)) return recycled;  // nothing is moved for a bin that takes nothing
  const WalkedEntry walked = WalkToEntry(PathInDirectory(directory, names.front()));
  std::optional<StagingBatch> batch;
  if (walked.end == FileErasure::kErased && walked.listing) batch = staging_.NewBatch(directory);
  if (!batch) {
    ForgetWalkedFolder();
    return recycled;
  }
  std::vector<std::string> staged;
  std::vector<std::size_t> stagedIndex;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const ListedEntry* listed = walked.listing->Find(names[i]);
    if (!listed || listed->directory || listed->link) continue;
    const CheckedEntry file = OpenCheckedEntry(walked.folder, names[i], walked.listing, EntryKind::kFile, DELETE);
    if (!file.handle || !RenameInto(file.handle.get(), batch->folder.get(), names[i])) continue;
    if (!HoldsTheSameFile(batch->folder.get(), names[i], file.handle.get())) {
      // Wine renamed by the path, through a link swapped in since the check: that file goes back.
      PutBack(batch->folder.get(), names[i], walked.folder, names[i]);
      continue;
    }
    staged.push_back(names[i]);
    stagedIndex.push_back(i);
  }
  batch->folder.Close();
  const std::vector<bool> moved = MoveToRecycleBin(batch->path, staged);
  staging_.ReopenBatch(*batch);
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (moved[i]) {
      recycled[stagedIndex[i]] = true;
    } else {
      // Not taken by the bin: back to its folder (through the handle walked to before), where it
      // stays as it would have without the bin.
      PutBack(batch->folder.get(), staged[i], walked.folder, staged[i]);
    }
  }
  staging_.RemoveBatch(*batch);
  ForgetWalkedFolder();
  return recycled;
}

Win32FileMachine::WalkedEntry Win32FileMachine::WalkToEntry(const std::string& path) {
  WalkedEntry walked;
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', SystemLeadBytes());
  if (lastBackslash == std::string::npos || lastBackslash + 1 == path.size()) {
    SetLastError(ERROR_BAD_PATHNAME);
    return walked;
  }
  // With its backslash, which a root ("C:\\", "\\\\server\\share\\") needs.
  const std::string folder = path.substr(0, lastBackslash + 1);
  WalkedFolders::Folder* kept = walked_.Find(folder);
  if (!kept) {
    FolderWalk walk = OpenFolderByWalk(folder);
    switch (walk.end) {
      case WalkEnd::kOpened:
        break;
      case WalkEnd::kMissing:
        SetLastError(ERROR_PATH_NOT_FOUND);
        walked.end = FileErasure::kMissing;
        return walked;
      case WalkEnd::kLink:
        walked.end = FileErasure::kRefusedLink;
        return walked;
      case WalkEnd::kChanged:
        walked.end = FileErasure::kRefusedChanged;
        return walked;
      case WalkEnd::kFailed:
        return walked;
    }
    // Without a listing, each entry is looked up on its own.
    WalkedFolders::Folder& walkedTo = walked_.Keep(folder, std::move(walk.folder));
    walked.folder = walkedTo.handle.get();
    walked.listing = walkedTo.listed ? &walkedTo.listing : nullptr;
  } else {
    walked.kept = true;
    walked.folder = kept->handle.get();
    walked.listing = kept->listed ? &kept->listing : nullptr;
  }
  walked.end = FileErasure::kErased;
  walked.folderPath = folder;
  walked.name = path.substr(lastBackslash + 1);
  return walked;
}

Win32FileMachine::WalkedEntry Win32FileMachine::WalkAgain(const WalkedEntry& walked, const std::string& path) {
  // The walk and the listing were kept from an earlier call: the entry may have changed since,
  // and so may the folders on the way. The answer is the one a walk from the root gives now,
  // which refuses a link or a swapped folder wherever it stands (and takes a folder made anew
  // under the same name as the folder it now is).
  walked_.Forget(walked.folderPath);
  return WalkToEntry(path);
}

namespace {

// What an entry's open says when the folder no longer holds what its listing said: the entry
// is gone, or another (perhaps a link) stands under its name.
bool ListingOutdated(FileErasure end) {
  return end == FileErasure::kMissing || end == FileErasure::kRefusedChanged || end == FileErasure::kRefusedLink;
}

}  // namespace

CheckedEntry Win32FileMachine::OpenByWalk(const std::string& path, EntryKind kind, ACCESS_MASK access) {
  const WalkedEntry walked = WalkToEntry(path);
  if (walked.end != FileErasure::kErased) {
    CheckedEntry refused;
    refused.end = walked.end;
    return refused;
  }
  const ListedEntry* listed = walked.listing ? walked.listing->Find(walked.name) : nullptr;
  const bool listedBefore = listed != nullptr;
  // An entry whose identity the listing gave (ListedIdentity) is acted on only while it is still
  // the entry listed: one replaced since is not what its caller judged, and is left alone.
  const bool identifiedByListing = listed && listed->identityGiven;
  CheckedEntry entry = OpenCheckedEntry(walked.folder, walked.name, walked.listing, kind, access);
  if (identifiedByListing || !walked.kept || !listedBefore || !ListingOutdated(entry.end)) return entry;
  const WalkedEntry again = WalkAgain(walked, path);
  if (again.end != FileErasure::kErased) {
    CheckedEntry refused;
    refused.end = again.end;
    return refused;
  }
  return OpenCheckedEntry(again.folder, again.name, again.listing, kind, access);
}

FileErasure Win32FileMachine::EraseFile(const std::string& path) {
  if (!HandleWalkAvailable()) {
    // Windows 9x has neither handles to folders nor links.
    if (DeleteFileA(path.c_str())) return FileErasure::kErased;
    const KeptError kept;
    return ErasureOf(path, kept.error());
  }
  WalkedEntry walked = WalkToEntry(path);
  if (walked.end != FileErasure::kErased) return walked.end;
  const bool listedBefore = walked.listing && walked.listing->Find(walked.name);
  FileErasure end = EraseInFolder(walked.folder, walked.name, walked.listing);
  if (walked.kept && listedBefore && ListingOutdated(end)) {
    walked = WalkAgain(walked, path);
    if (walked.end != FileErasure::kErased) return walked.end;
    end = EraseInFolder(walked.folder, walked.name, walked.listing);
  }
  // The listing goes on saying what the folder holds: a file named again (a log may name one
  // in several sections) is looked up, not found gone where the listing still had it.
  if (end == FileErasure::kErased && walked.listing) {
    const KeptError kept;
    walked.listing->Drop(walked.name);
  }
  return end;
}

bool Win32FileMachine::SetNormalAttributes(const std::string& path) {
  if (!HandleWalkAvailable()) return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
  // Through a checked handle: by its path, the attributes would be set on whatever a link
  // swapped in on the way leads to.
  for (const EntryKind kind : {EntryKind::kFile, EntryKind::kDirectory}) {
    const CheckedEntry entry = OpenByWalk(path, kind, FILE_WRITE_ATTRIBUTES);
    if (entry.handle) return SetAttributesThrough(entry.handle.get(), FILE_ATTRIBUTE_NORMAL);
    // Not a file: perhaps the folder of that name.
    if (entry.end != FileErasure::kMissing && entry.end != FileErasure::kIsDirectory) return false;
  }
  return false;
}

bool Win32FileMachine::EraseDirectory(const std::string& path) {
  if (!HandleWalkAvailable()) {
    ForgetWalkedFolder();
    return RemoveDirectoryA(path.c_str()) != FALSE;
  }
  // Removed through a handle opened relative to its parent's and checked: never a folder that a
  // link swapped in on the way leads to, nor what a link the log names leads to. The walk goes
  // to the parent, which is walked to and listed once for all the folders it holds that go one
  // after another; every other folder kept (the folder itself, for its files, or one below it,
  // under any spelling) is let go first: held open, a folder removed on Windows would linger,
  // waiting for the handle, and keep its parent from being removed in turn.
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', SystemLeadBytes());
  walked_.ForgetAllBut(lastBackslash == std::string::npos ? std::string() : path.substr(0, lastBackslash + 1));
  CheckedEntry directory = OpenByWalk(path, EntryKind::kDirectory, DELETE);
  const FileErasure end = directory.handle ? DeleteThrough(directory.handle.get()) : directory.end;
  {
    const KeptError kept;  // of the removal, for whoever reports it
    // The folder's own handle goes at once, so that Windows can finish its removal.
    directory.handle.Close();
    // The parent's listing says what it holds without taking it again.
    if (end == FileErasure::kErased) {
      if (WalkedFolders::Folder* parent = walked_.Find(path.substr(0, lastBackslash + 1)); parent && parent->listed) {
        parent->listing.Drop(EntryName(path));
      }
    }
  }
  // A refusal has no error of the system's own: the action log says which it was.
  constexpr DWORD kStoppedOnLink = 681;  // ERROR_STOPPED_ON_SYMLINK, newer than this build's headers
  if (end == FileErasure::kRefusedLink) SetLastError(kStoppedOnLink);
  if (end == FileErasure::kRefusedChanged) SetLastError(ERROR_FILE_INVALID);
  return end == FileErasure::kErased;
}

CheckedEntry Win32FileMachine::OpenBackup(const std::string& path) {
  CheckedEntry backup = OpenByWalk(path, EntryKind::kFile, FILE_READ_DATA);
  // A backup with another name elsewhere may be someone else's file, linked in to be copied
  // where its owner never put it.
  if (backup.handle && !HasOneName(backup.handle.get())) {
    backup.handle.Close();
    backup.end = FileErasure::kRefusedLink;
    SetLastError(ERROR_ACCESS_DENIED);
  }
  return backup;
}

bool Win32FileMachine::CopyOver(const std::string& from, const std::string& to) {
  ForgetWalkedFolder();
  if (!HandleWalkAvailable()) return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
  // Nothing is written through the installed file, which a user may have made a link, or a
  // hard link to a file of the system: the copy is made new beside it and then takes its name.
  const CheckedEntry backup = OpenBackup(from);
  if (!backup.handle) return false;
  const WalkedEntry target = WalkToEntry(to);
  NewFileInFolder copy;
  for (int attempt = 0; target.end == FileErasure::kErased && attempt < kCopyNameAttempts; ++attempt) {
    const std::string name =
        "~DWC" + std::to_string(GetCurrentProcessId() % 10000) + "_" + std::to_string(attempt) + ".TMP";
    copy = CopyToNewEntry(backup.handle.get(), target.folder, name);
    if (copy.end != NewFileCopy::kNameTaken) break;
  }
  const bool copied = copy.end == NewFileCopy::kCopied && RenameOver(copy.handle.get(), target.folder, target.name);
  if (copy.end == NewFileCopy::kCopied && !copied) {
    const KeptError kept;  // why the name could not be taken (in use, read-only)
    DeleteThrough(copy.handle.get());
  }
  const KeptError kept;
  ForgetWalkedFolder();  // the folder's listing no longer says what it holds
  return copied;
}

NewFileCopy Win32FileMachine::CopyToNewFile(const std::string& from, const std::string& to) {
  ForgetWalkedFolder();
  if (!HandleWalkAvailable()) {
    // Asked to fail when the target exists, the copy creates its target as CREATE_NEW does: in
    // one step that fails when the name is taken.
    if (CopyFileA(from.c_str(), to.c_str(), TRUE)) return NewFileCopy::kCopied;
    const KeptError kept;
    const bool taken = kept.error() == ERROR_FILE_EXISTS || kept.error() == ERROR_ALREADY_EXISTS;
    return taken ? NewFileCopy::kNameTaken : NewFileCopy::kFailed;
  }
  const CheckedEntry backup = OpenBackup(from);
  if (!backup.handle) return NewFileCopy::kFailed;
  const WalkedEntry target = WalkToEntry(to);
  NewFileCopy end = NewFileCopy::kFailed;
  if (target.end == FileErasure::kErased) end = CopyToNewEntry(backup.handle.get(), target.folder, target.name).end;
  const KeptError kept;
  ForgetWalkedFolder();
  return end;
}

bool Win32FileMachine::AppendToFile(const std::string& path, const std::string& text) {
  // The folders kept stay: a file made here is not in their listings, and a name a listing
  // does not hold is looked up on its own. (A run that records its steps writes between
  // deletions, which would otherwise walk to their folders again each time.)
  // Written through to the disk before the call returns: what is appended (a record of a step
  // about to be taken, a delayed move) must survive a stop that comes right after.
  if (!HandleWalkAvailable()) {
    // Windows 9x has neither handles to folders nor links (nor access lists).
    const OwnedHandle file = OpenFileToAppend(path, OthersMay::kRead, Appending::kWrittenThrough);
    return file && AppendThrough(file.get(), text);
  }
  // Through the walk: a link in place of the file or of a folder above it is refused, and
  // nothing is made or written where it leads. A file made here is the run's own (its progress
  // record, a repair list): only the principals the run trusts may change it.
  const WalkedToEntry walked = WalkToFolderOf(path);
  if (walked.end != FileErasure::kErased) return false;
  const PrivateDescriptor descriptor;
  const CheckedEntry file =
      OpenOrMakeFile(walked.folder.get(), walked.name, FILE_WRITE_DATA | FILE_APPEND_DATA, descriptor.get());
  return file.handle && AppendThrough(file.handle.get(), text);
}

bool Win32FileMachine::WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                                     const std::string& value) {
  ForgetWalkedFolder();
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
}

std::optional<bool> Win32FileMachine::ScheduleStagedDeletion(const std::string& path, bool& refused) {
  refused = false;
  const WalkedEntry walked = WalkToEntry(path);
  CheckedEntry file;
  file.end = walked.end;
  if (walked.end == FileErasure::kErased) {
    file = OpenCheckedEntry(walked.folder, walked.name, nullptr, EntryKind::kFile, DELETE);
  }
  refused = Refused(file.end);
  if (!file.handle) return std::nullopt;
  const std::optional<StagedFile> staged = staging_.StageForRestart(file.handle.get(), walked.folder, path);
  if (!staged) return std::nullopt;
  file.handle.Close();
  if (MoveFileExA(staged->path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    staging_.NoteWaitingForRestart(staged->path);
    return true;
  }
  const KeptError kept;  // why the system would not schedule it
  staging_.Unstage(*staged, walked.folder, walked.name);
  return false;
}

bool Win32FileMachine::MoveAtNextStart(const std::string& from, const std::string& to) {
  ForgetWalkedFolder();
  if (!HandleWalkAvailable()) {
    return MoveFileExA(from.c_str(), to.empty() ? nullptr : to.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
  }
  // SYSTEM carries the move out at the next start by the paths named now, following whatever
  // links a user has put on them by then. A file to delete is therefore moved first, through
  // the handle checked on it, into the run's staging folder, and the path there is scheduled.
  // Windows refuses that move for a file open without FILE_SHARE_DELETE; such a file, and a
  // replacement (whose target has to be named where it is), goes by its own paths only when
  // every folder on them can be changed by trusted principals alone, as the log must be.
  if (to.empty() && waiting_ == WaitingFiles::kStaged) {
    bool refused = false;
    const std::optional<bool> scheduled = ScheduleStagedDeletion(from, refused);
    ForgetWalkedFolder();
    if (scheduled) return *scheduled;
    if (refused) {
      constexpr DWORD kStoppedOnLink = 681;  // ERROR_STOPPED_ON_SYMLINK, newer than this build's headers
      SetLastError(kStoppedOnLink);
      return false;
    }
  }
  if (!FoldersOnlyTrustedMayChange(from) || (!to.empty() && !FoldersOnlyTrustedMayChange(to))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return MoveFileExA(from.c_str(), to.empty() ? nullptr : to.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

void Win32FileMachine::AnnounceChangedDirectory(const std::string& path) {
  NotifyShell(kShellDirectoryUpdated, kShellPathAnsi | kShellFlushNoWait, path);
}

void Win32FileMachine::AnnounceRemovedDirectory(const std::string& path) {
  NotifyShell(kShellDirectoryRemoved, kShellPathAnsi, path);
}

}  // namespace dellwyn
