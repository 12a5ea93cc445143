#include "engine/files/handle_walk_win32.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "text/character_scan.h"
#include "engine/files/checked_write_win32.h"
#include "engine/files/core/directory_rules.h"
#include "engine/files/file_number_win32.h"
#include "engine/files/native_files_win32.h"
#include "engine/system/open_by_path_win32.h"
#include "engine/system/path_helpers_win32.h"
#include "engine/system/system_library_win32.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "engine/files/wide_names_win32.h"

namespace dellwyn {
namespace {

using namespace native;

// The errors a refusal leaves, as no call of the system's gives them.
constexpr DWORD kStoppedOnLink = 681;  // ERROR_STOPPED_ON_SYMLINK, newer than this build's headers

// Leaves the status's error where GetLastError finds it, for whoever reports the failure.
void KeepError(LONG status) { SetLastError(Native().toError(status)); }

UnicodeText TextOf(std::wstring& wide) {
  const USHORT bytes = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
  return UnicodeText{bytes, bytes, wide.data()};
}

OwnedHandle OpenRelative(HANDLE folder, std::wstring name, ACCESS_MASK access, ULONG options, LONG& status);

// Looks `name` up in the folder's listing. A name holds no wildcard (no file name can), so the
// listing gives that one entry or none. A folder's handle keeps the name of its first listing
// for every later one, whatever they ask, so each look-up lists through a handle of its own,
// opened relative to the folder's with an empty name: the folder itself, not its path.
std::optional<ListedEntry> LookUp(HANDLE folder, std::wstring name, LONG& status) {
  const OwnedHandle scan = OpenRelative(folder, std::wstring(), FILE_LIST_DIRECTORY, kDirectoryFile, status);
  if (!scan) return std::nullopt;
  std::vector<char> buffer(sizeof(IdBothDirectoryEntry) + 2 * MAX_PATH * sizeof(wchar_t));
  IoStatusBlock io{};
  UnicodeText pattern = TextOf(name);
  status = Native().list(scan.get(), nullptr, nullptr, nullptr, &io, buffer.data(), static_cast<ULONG>(buffer.size()),
                         kIdBothDirectoryInformation, TRUE, &pattern, TRUE);
  if (status == kNoSuchFile || status == kNoMoreFiles || status == kObjectNameNotFound) return ListedEntry{};
  if (status < 0) return std::nullopt;
  const auto& entry = *reinterpret_cast<const IdBothDirectoryEntry*>(buffer.data());
  // Only that name answers, long or short (in either case, as the system matches names).
  const std::wstring longName(entry.fileName, entry.fileNameLength / sizeof(wchar_t));
  const std::wstring shortName(entry.shortName, static_cast<std::size_t>(entry.shortNameLength) / sizeof(wchar_t));
  if (lstrcmpiW(longName.c_str(), name.c_str()) != 0 && lstrcmpiW(shortName.c_str(), name.c_str()) != 0) {
    return ListedEntry{};
  }
  ListedEntry listed;
  listed.found = true;
  listed.directory = (entry.fileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  listed.link = (entry.fileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  listed.id = static_cast<std::uint64_t>(entry.fileId.QuadPart);
  listed.name = longName;
  listed.shortName = shortName;
  return listed;
}

// Opens `name` relative to `folder`, never following a link where the system can help it.
OwnedHandle OpenRelative(HANDLE folder, std::wstring name, ACCESS_MASK access, ULONG options, LONG& status) {
  UnicodeText text = TextOf(name);
  ObjectAttributes attributes{sizeof(ObjectAttributes), folder, &text, kCaseInsensitive, nullptr, nullptr};
  IoStatusBlock io{};
  HANDLE opened = nullptr;
  status = Native().create(&opened, access | SYNCHRONIZE, &attributes, &io, nullptr, 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, kOpenExisting,
                           options | kSynchronousIo | kOpenReparsePoint, nullptr, 0);
  return OwnedHandle(status >= 0 ? opened : nullptr);
}

// What an open handle says of itself: its id, and whether it is a link.
struct OpenedFacts {
  std::uint64_t id = 0;
  bool link = false;
};

std::optional<OpenedFacts> FactsOf(HANDLE handle) {
  IoStatusBlock io{};
  LARGE_INTEGER id{};
  if (Native().query(handle, &io, &id, sizeof id, kInternalInformation) < 0) return std::nullopt;
  BasicInformation basic{};
  if (Native().query(handle, &io, &basic, sizeof basic, kBasicInformation) < 0) return std::nullopt;
  return OpenedFacts{static_cast<std::uint64_t>(id.QuadPart), (basic.fileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0};
}

// The name the system gives what `handle` is open on ("\??\C:\folder\name" for a file on a
// drive). Under Wine it is the Unix name the open reached, with every link on the way followed,
// turned back into a Windows name; none when there is no such name any more (the folder the
// entry was opened in had been renamed away) or the system gives none.
std::optional<std::wstring> OpenedName(HANDLE handle) {
  std::vector<char> buffer(sizeof(UnicodeText) + 2 * MAX_PATH * sizeof(wchar_t));
  for (;;) {
    ULONG needed = 0;
    const LONG status =
        Native().queryObject(handle, kObjectNameInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    const bool tooSmall = status == kBufferOverflow || status == kInfoLengthMismatch || status == kBufferTooSmall;
    // A name is at most 32,767 characters long.
    if (tooSmall && buffer.size() < sizeof(UnicodeText) + 65536) {
      buffer.resize(std::max<std::size_t>(needed, 2 * buffer.size()));
      continue;
    }
    if (status < 0) return std::nullopt;
    const auto& text = *reinterpret_cast<const UnicodeText*>(buffer.data());
    if (text.length == 0 || !text.buffer) return std::nullopt;
    return std::wstring(text.buffer, text.length / sizeof(wchar_t));
  }
}

// Whether `entry`, opened in the walked folder `folder` by the name `listed` gives, is named by
// the folder's name and that name: a link opened as what it leads to is named as that is.
// Compared exactly, as both names are the file system's own spellings: a link to "a.txt" named
// "A.txt" differs only in case.
FileErasure NamedAsListed(HANDLE folder, const FolderListing* listing, const ListedEntry& listed, HANDLE entry) {
  std::optional<std::wstring> folderName = listing ? listing->FolderName() : std::nullopt;
  if (!folderName) folderName = OpenedName(folder);
  const std::optional<std::wstring> name = OpenedName(entry);
  if (!folderName || !name) {
    SetLastError(ERROR_FILE_INVALID);
    return FileErasure::kRefusedChanged;
  }
  std::wstring expected = *folderName;
  if (expected.empty() || expected.back() != L'\\') expected += L'\\';
  expected += listed.name;
  if (*name == expected) return FileErasure::kErased;
  SetLastError(kStoppedOnLink);
  return FileErasure::kRefusedLink;
}

bool Missing(LONG status) {
  return status == kObjectNameNotFound || status == kObjectPathNotFound || status == kNoSuchFile ||
         status == kDeletePending;
}

FileErasure ErasureOf(LONG status) {
  if (Missing(status)) return FileErasure::kMissing;
  if (status == kSharingViolation || status == kFileLockConflict) return FileErasure::kInUse;
  if (status == kFileIsADirectory) return FileErasure::kIsDirectory;
  if (status == kAccessDenied || status == kCannotDelete) return FileErasure::kDenied;
  return FileErasure::kFailed;
}

FolderWalk Stopped(WalkEnd end, const std::string& at) {
  FolderWalk walk;
  walk.end = end;
  walk.at = at;
  return walk;
}

// The component after the last backslash of `path`, one of PathsFromRoot's.
std::string LastComponent(const std::string& path, const std::string& parent) {
  std::size_t start = parent.size();
  if (start < path.size() && path[start] == '\\') ++start;
  return path.substr(start);
}

}  // namespace

bool HandleWalkAvailable() { return Native().available(); }

bool OpensThroughFileLinks() { return HandleWalkAvailable() && Native().opensThroughFileLinks; }

bool OpenedAsNamed(HANDLE handle, const std::string& path) {
  if (!OpensThroughFileLinks()) return true;
  const std::optional<std::wstring> name = OpenedName(handle);
  if (!name) return false;
  // The system names the object by the long form of each component, on drives and shares.
  const std::string named = NormalizedPath(FullPath(path), kLongForm);
  const std::wstring expected =
      named.rfind("\\\\", 0) == 0 ? L"\\??\\UNC\\" + WideName(named.substr(2)) : L"\\??\\" + WideName(named);
  return lstrcmpiW(name->c_str(), expected.c_str()) == 0;
}

FolderWalk OpenFolderByWalk(const std::string& path) {
  const std::optional<std::vector<std::string>> paths = PathsFromRoot(path, SystemLeadBytes());
  if (!paths || !HandleWalkAvailable()) {
    SetLastError(ERROR_BAD_PATHNAME);
    return Stopped(WalkEnd::kFailed, path);
  }
  FolderWalk walk;
  // The drive or share root by its path; every folder below it relative to the one above.
  walk.folder =
      OpenToLookAt(paths->front(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, AtALink::kFollow);
  if (!walk.folder) {
    const DWORD error = GetLastError();
    walk.end = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? WalkEnd::kMissing : WalkEnd::kFailed;
    walk.at = paths->front();
    return walk;
  }
  for (std::size_t i = 1; i < paths->size(); ++i) {
    const std::string& at = (*paths)[i];
    const std::wstring name = WideName(LastComponent(at, (*paths)[i - 1]));
    LONG status = 0;
    const std::optional<ListedEntry> listed = LookUp(walk.folder.get(), name, status);
    if (!listed) {
      KeepError(status);
      return Stopped(WalkEnd::kFailed, at);
    }
    if (!listed->found || !listed->directory) return Stopped(WalkEnd::kMissing, at);
    if (listed->link) return Stopped(WalkEnd::kLink, at);
    OwnedHandle next = OpenRelative(walk.folder.get(), name, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                                    kDirectoryFile | kOpenForBackup, status);
    if (!next) {
      if (Missing(status)) return Stopped(WalkEnd::kChanged, at);  // it was listed a moment ago
      KeepError(status);
      return Stopped(WalkEnd::kFailed, at);
    }
    const std::optional<OpenedFacts> facts = FactsOf(next.get());
    if (!facts) return Stopped(WalkEnd::kFailed, at);
    if (facts->link) return Stopped(WalkEnd::kLink, at);
    if (listed->id != kNoListedId && facts->id != listed->id) return Stopped(WalkEnd::kChanged, at);
    walk.folder = std::move(next);
  }
  walk.end = WalkEnd::kOpened;
  walk.at = path;
  return walk;
}

bool FolderListing::Take(HANDLE folder) {
  entries_.clear();
  // Once for all the entries whose names are checked against it.
  folderName_ = OpensThroughFileLinks() ? OpenedName(folder) : std::nullopt;
  LONG status = 0;
  const OwnedHandle scan = OpenRelative(folder, std::wstring(), FILE_LIST_DIRECTORY, kDirectoryFile, status);
  if (!scan) {
    KeepError(status);
    return false;
  }
  std::vector<char> buffer(64 * 1024);
  for (BOOLEAN restart = TRUE;; restart = FALSE) {
    IoStatusBlock io{};
    status = Native().list(scan.get(), nullptr, nullptr, nullptr, &io, buffer.data(), static_cast<ULONG>(buffer.size()),
                           kIdBothDirectoryInformation, FALSE, nullptr, restart);
    if (status == kNoMoreFiles || status == kNoSuchFile) return true;
    if (status < 0) {
      KeepError(status);
      return false;
    }
    for (std::size_t offset = 0;;) {
      const auto& entry = *reinterpret_cast<const IdBothDirectoryEntry*>(buffer.data() + offset);
      std::wstring longName(entry.fileName, entry.fileNameLength / sizeof(wchar_t));
      std::wstring shortName(entry.shortName, static_cast<std::size_t>(entry.shortNameLength) / sizeof(wchar_t));
      ListedEntry listed{true, (entry.fileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                         (entry.fileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                         static_cast<std::uint64_t>(entry.fileId.QuadPart), longName, shortName};
      entries_[FoldedName(std::move(longName))] = listed;
      if (!shortName.empty()) entries_[FoldedName(std::move(shortName))] = listed;
      if (entry.nextEntryOffset == 0) break;
      offset += entry.nextEntryOffset;
    }
  }
}

const ListedEntry* FolderListing::Find(const std::string& name) const {
  const auto found = entries_.find(FoldedName(WideName(name)));
  return found == entries_.end() ? nullptr : &found->second;
}

const ListedEntry* FolderListing::GiveIdentity(const std::string& name) {
  const auto found = entries_.find(FoldedName(WideName(name)));
  if (found == entries_.end() || !found->second.found || found->second.id == kNoListedId) return nullptr;
  // Under both its names, as either may be asked for next.
  for (const std::wstring* each : {&found->second.name, &found->second.shortName}) {
    if (each->empty()) continue;
    const auto named = entries_.find(FoldedName(*each));
    if (named != entries_.end()) named->second.identityGiven = true;
  }
  return &found->second;
}

void FolderListing::Drop(const std::string& name) {
  const auto found = entries_.find(FoldedName(WideName(name)));
  if (found == entries_.end()) return;
  // Copied out first: the entry's names go with the entry.
  const std::wstring longName = found->second.name;
  const std::wstring shortName = found->second.shortName;
  entries_.erase(FoldedName(longName));
  if (!shortName.empty()) entries_.erase(FoldedName(shortName));
}

CheckedEntry OpenCheckedEntry(HANDLE folder, const std::string& name, const FolderListing* listing, EntryKind kind,
                              ACCESS_MASK access) {
  CheckedEntry opened;
  const std::wstring wide = WideName(name);
  LONG status = 0;
  const ListedEntry* cached = listing ? listing->Find(name) : nullptr;
  const std::optional<ListedEntry> listed = cached ? std::optional<ListedEntry>(*cached) : LookUp(folder, wide, status);
  if (!listed) {
    KeepError(status);
    opened.end = FileErasure::kFailed;
    return opened;
  }
  // With the errors the calls by path give in each case.
  opened.end = FileErasure::kMissing;
  if (!listed->found) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return opened;
  }
  // A folder where a file is wanted says so; a file where a folder is wanted is no such folder.
  if (listed->directory != (kind == EntryKind::kDirectory)) {
    if (listed->directory) opened.end = FileErasure::kIsDirectory;
    SetLastError(listed->directory ? ERROR_ACCESS_DENIED : ERROR_DIRECTORY);
    return opened;
  }
  OwnedHandle entry = OpenRelative(folder, wide, access | FILE_READ_ATTRIBUTES,
                                   kind == EntryKind::kDirectory ? kDirectoryFile | kOpenForBackup : kNonDirectoryFile,
                                   status);
  if (!entry) {
    KeepError(status);
    opened.end = ErasureOf(status);
    return opened;
  }
  if (Native().opensThroughFileLinks && !listed->link) {
    // Nothing listed this entry as a link, yet it may be one to a file, opened as that file.
    opened.end = NamedAsListed(folder, listing, *listed, entry.get());
    if (opened.end != FileErasure::kErased) return opened;
  }
  if (listed->link) {
    // A link is acted on as an entry only when the handle is the link itself; where the open
    // went on to what it leads to, the handle would act on that instead.
    const std::optional<OpenedFacts> facts = FactsOf(entry.get());
    opened.end = FileErasure::kFailed;
    if (!facts) return opened;
    opened.end = FileErasure::kRefusedLink;
    if (!facts->link) return opened;
    opened.end = FileErasure::kRefusedChanged;
    if (listed->id != kNoListedId && facts->id != listed->id) return opened;
  } else if (listed->id != kNoListedId) {
    // Whatever stands under the name now (a link, opened as itself or as what it leads to, or
    // another file) has another id than the entry listed.
    const std::optional<std::uint64_t> id = FileNumberOf(entry.get());
    opened.end = FileErasure::kFailed;
    if (!id) return opened;
    opened.end = FileErasure::kRefusedChanged;
    if (*id != listed->id) return opened;
  } else {
    // Without an id to compare, the handle itself must not be a link (where the system opens a
    // link as itself, which is where listings lack ids: Windows' FAT volumes and some servers).
    const std::optional<OpenedFacts> facts = FactsOf(entry.get());
    opened.end = FileErasure::kFailed;
    if (!facts) return opened;
    opened.end = FileErasure::kRefusedChanged;
    if (facts->link) return opened;
  }
  opened.end = FileErasure::kErased;
  opened.handle = std::move(entry);
  return opened;
}

FileErasure DeleteThrough(HANDLE handle) {
  IoStatusBlock io{};
  BOOLEAN deleteIt = TRUE;
  const LONG status = Native().set(handle, &io, &deleteIt, sizeof deleteIt, kDispositionInformation);
  if (status < 0) {
    KeepError(status);
    // The system cannot delete a file that is read-only or that a running program or a loaded
    // library maps: the second is in use, and goes at the next start like a file held open.
    if (status == kCannotDelete) {
      BasicInformation basic{};
      if (Native().query(handle, &io, &basic, sizeof basic, kBasicInformation) >= 0 &&
          (basic.fileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0) {
        KeepError(status);
        return FileErasure::kInUse;
      }
      KeepError(status);
    }
    return ErasureOf(status);
  }
  return FileErasure::kErased;
}

bool SetAttributesThrough(HANDLE handle, DWORD attributes) {
  IoStatusBlock io{};
  BasicInformation basic{};  // times of zero stay as they are
  basic.fileAttributes = attributes;
  const LONG status = Native().set(handle, &io, &basic, sizeof basic, kBasicInformation);
  if (status < 0) KeepError(status);
  return status >= 0;
}

bool HasOneName(HANDLE handle) {
  IoStatusBlock io{};
  StandardInformation standard{};
  if (Native().query(handle, &io, &standard, sizeof standard, kStandardInformation) < 0) return false;
  return standard.numberOfLinks == 1 && !standard.directory;
}

namespace {

// Adds to `copied` what was copied.
bool CopyContents(HANDLE from, HANDLE to, std::uint64_t& copied) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) return false;
    if (read == 0) return true;
    if (!WriteAllBytes(to, buffer.data(), read)) return false;
    copied += read;
  }
}

// The times and attributes, as a copy by path carries them over.
bool CopyBasics(HANDLE from, HANDLE to) {
  IoStatusBlock io{};
  BasicInformation basic{};
  if (Native().query(from, &io, &basic, sizeof basic, kBasicInformation) < 0) return false;
  basic.fileAttributes &= ~static_cast<ULONG>(FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
  if (basic.fileAttributes == 0) basic.fileAttributes = FILE_ATTRIBUTE_NORMAL;
  return Native().set(to, &io, &basic, sizeof basic, kBasicInformation) >= 0;
}

}  // namespace

NewFileInFolder CopyToNewEntry(HANDLE from, HANDLE folder, const std::string& name) {
  NewFileInFolder copy;
  std::wstring wide = WideName(name);
  UnicodeText text = TextOf(wide);
  ObjectAttributes attributes{sizeof(ObjectAttributes), folder, &text, kCaseInsensitive, nullptr, nullptr};
  IoStatusBlock io{};
  HANDLE created = nullptr;
  const LONG status = Native().create(&created, GENERIC_WRITE | DELETE | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes,
                                      &io, nullptr, FILE_ATTRIBUTE_NORMAL, 0, kCreateNew,
                                      kNonDirectoryFile | kSynchronousIo, nullptr, 0);
  if (status < 0) {
    KeepError(status);
    copy.end = status == kNameCollision ? NewFileCopy::kNameTaken : NewFileCopy::kFailed;
    return copy;
  }
  OwnedHandle handle(created);
  LARGE_INTEGER start{};
  std::uint64_t copied = 0;
  // The copy may take a file's place: only once all of it is on the disk.
  if (!SetFilePointerEx(from, start, nullptr, FILE_BEGIN) || !CopyContents(from, handle.get(), copied) ||
      !CopyBasics(from, handle.get()) || !FlushedWithSize(handle.get(), copied)) {
    const DWORD error = GetLastError();
    DeleteThrough(handle.get());
    SetLastError(error);
    return copy;
  }
  copy.end = NewFileCopy::kCopied;
  copy.handle = std::move(handle);
  return copy;
}

namespace {

bool RenameThrough(HANDLE handle, HANDLE folder, const std::string& name, bool replace) {
  const std::wstring wide = WideName(name);
  std::vector<char> buffer(sizeof(RenameInformation) + wide.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<RenameInformation*>(buffer.data());
  rename->replaceIfExists = replace ? TRUE : FALSE;
  rename->rootDirectory = folder;
  rename->fileNameLength = static_cast<ULONG>(wide.size() * sizeof(wchar_t));
  std::copy(wide.begin(), wide.end(), rename->fileName);
  IoStatusBlock io{};
  const LONG status = Native().set(handle, &io, rename, static_cast<ULONG>(buffer.size()), kRenameInformation);
  if (status < 0) KeepError(status);
  return status >= 0;
}

}  // namespace

bool RenameOver(HANDLE handle, HANDLE folder, const std::string& name) {
  return RenameThrough(handle, folder, name, true);
}

bool RenameInto(HANDLE handle, HANDLE folder, const std::string& name) {
  return RenameThrough(handle, folder, name, false);
}

FileErasure EraseInFolder(HANDLE folder, const std::string& name, const FolderListing* listing) {
  const CheckedEntry file = OpenCheckedEntry(folder, name, listing, EntryKind::kFile, DELETE);
  return file.handle ? DeleteThrough(file.handle.get()) : file.end;
}

namespace {

using NtQueryObjectCall = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
constexpr int kObjectNameInformation = 1;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
constexpr LONG kBufferOverflow = static_cast<LONG>(0x80000005);
constexpr ULONG kWriteThrough = 0x2;  // FILE_WRITE_THROUGH

// The name the system knows an open handle by ("\Device\HarddiskVolume1\APP\FILE" on
// Windows, "\??\C:\APP\FILE" under Wine, where it is the name of what a link led to).
std::optional<std::wstring> ObjectName(HANDLE handle) {
  static const NtQueryObjectCall query =
      LibraryEntry<NtQueryObjectCall>(GetModuleHandleA("ntdll.dll"), "NtQueryObject");
  if (!query) return std::nullopt;
  std::vector<char> buffer(sizeof(UnicodeText) + 1024 * sizeof(wchar_t));
  for (int attempt = 0; attempt < 2; ++attempt) {
    ULONG needed = 0;
    const LONG status =
        query(handle, kObjectNameInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if ((status == kInfoLengthMismatch || status == kBufferOverflow) && needed > buffer.size()) {
      buffer.resize(needed);
      continue;
    }
    if (status < 0) return std::nullopt;
    const auto& text = *reinterpret_cast<const UnicodeText*>(buffer.data());
    return std::wstring(text.buffer, text.length / sizeof(wchar_t));
  }
  return std::nullopt;
}

// The long and short names the folder's listing gives the entry `name`; none when not listed.
std::vector<std::wstring> ListedNames(HANDLE folder, std::wstring name) {
  LONG status = 0;
  const OwnedHandle scan = OpenRelative(folder, std::wstring(), FILE_LIST_DIRECTORY, kDirectoryFile, status);
  if (!scan) return {};
  std::vector<char> buffer(sizeof(IdBothDirectoryEntry) + 2 * MAX_PATH * sizeof(wchar_t));
  IoStatusBlock io{};
  UnicodeText pattern = TextOf(name);
  status = Native().list(scan.get(), nullptr, nullptr, nullptr, &io, buffer.data(), static_cast<ULONG>(buffer.size()),
                         kIdBothDirectoryInformation, TRUE, &pattern, TRUE);
  if (status < 0) return {};
  const auto& entry = *reinterpret_cast<const IdBothDirectoryEntry*>(buffer.data());
  return {std::wstring(entry.fileName, entry.fileNameLength / sizeof(wchar_t)),
          std::wstring(entry.shortName, static_cast<std::size_t>(entry.shortNameLength) / sizeof(wchar_t))};
}

bool SameName(const std::wstring& a, const std::wstring& b) { return !a.empty() && lstrcmpiW(a.c_str(), b.c_str()) == 0; }

}  // namespace

bool KnownByItsName(HANDLE entry, HANDLE folder, const std::string& name) {
  const std::optional<std::wstring> folderName = ObjectName(folder);
  const std::optional<std::wstring> entryName = ObjectName(entry);
  if (!folderName || !entryName) return false;
  std::wstring within = *folderName;
  if (within.empty() || within.back() != L'\\') within += L'\\';
  if (entryName->size() <= within.size() || !SameName(entryName->substr(0, within.size()), within)) return false;
  const std::wstring last = entryName->substr(within.size());
  if (last.find(L'\\') != std::wstring::npos) return false;
  const std::wstring wide = WideName(name);
  if (SameName(last, wide)) return true;
  for (const std::wstring& listed : ListedNames(folder, wide)) {
    if (SameName(last, listed)) return true;
  }
  return false;
}

CheckedEntry OpenOrMakeFile(HANDLE folder, const std::string& name, ACCESS_MASK access, PSECURITY_DESCRIPTOR descriptor) {
  CheckedEntry opened;
  // A second round only when the name was taken and then gone again before it could be opened
  // (or is a link that leads nowhere: no listing shows one, and no new file can take its name).
  for (int round = 0; round < 2; ++round) {
    std::wstring wide = WideName(name);
    UnicodeText text = TextOf(wide);
    ObjectAttributes attributes{sizeof(ObjectAttributes), folder, &text, kCaseInsensitive, descriptor, nullptr};
    IoStatusBlock io{};
    HANDLE made = nullptr;
    const LONG status = Native().create(&made, access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes, &io, nullptr,
                                        FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ, kCreateNew,
                                        kNonDirectoryFile | kSynchronousIo | kOpenReparsePoint | kWriteThrough, nullptr, 0);
    if (status >= 0) {
      opened.end = FileErasure::kErased;
      opened.handle = OwnedHandle(made);
      return opened;
    }
    if (status != kNameCollision) {
      KeepError(status);
      opened.end = ErasureOf(status);
      return opened;
    }
    opened = OpenCheckedEntry(folder, name, nullptr, EntryKind::kFile, access);
    if (opened.end == FileErasure::kMissing) continue;
    if (opened.handle && !KnownByItsName(opened.handle.get(), folder, name)) {
      opened.handle.Close();
      opened.end = FileErasure::kRefusedLink;
      SetLastError(ERROR_ACCESS_DENIED);
    }
    return opened;
  }
  return opened;
}

WalkedToEntry WalkToFolderOf(const std::string& path) {
  WalkedToEntry walked;
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', SystemLeadBytes());
  if (lastBackslash == std::string::npos || lastBackslash + 1 == path.size()) {
    SetLastError(ERROR_BAD_PATHNAME);
    return walked;
  }
  // With its backslash, which a root ("C:\\", "\\\\server\\share\\") needs.
  FolderWalk walk = OpenFolderByWalk(path.substr(0, lastBackslash + 1));
  switch (walk.end) {
    case WalkEnd::kOpened:
      walked.end = FileErasure::kErased;
      walked.folder = std::move(walk.folder);
      walked.name = path.substr(lastBackslash + 1);
      break;
    case WalkEnd::kMissing:
      SetLastError(ERROR_PATH_NOT_FOUND);
      walked.end = FileErasure::kMissing;
      break;
    case WalkEnd::kLink:
      SetLastError(ERROR_ACCESS_DENIED);
      walked.end = FileErasure::kRefusedLink;
      break;
    case WalkEnd::kChanged:
      SetLastError(ERROR_ACCESS_DENIED);
      walked.end = FileErasure::kRefusedChanged;
      break;
    case WalkEnd::kFailed:
      break;
  }
  return walked;
}

bool CutFileByWalk(const std::string& path, std::uint64_t size) {
  const WalkedToEntry walked = WalkToFolderOf(path);
  if (walked.end != FileErasure::kErased) return false;
  const CheckedEntry file = OpenCheckedEntry(walked.folder.get(), walked.name, nullptr, EntryKind::kFile, GENERIC_WRITE);
  if (!file.handle || !KnownByItsName(file.handle.get(), walked.folder.get(), walked.name)) return false;
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(file.handle.get(), position, nullptr, FILE_BEGIN) && SetEndOfFile(file.handle.get());
}

}  // namespace dellwyn
