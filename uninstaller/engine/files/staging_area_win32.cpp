#include "engine/files/staging_area_win32.h"

#include <algorithm>
#include <vector>

#include "engine/files/file_number_win32.h"
#include "engine/files/handle_walk_win32.h"
#include "engine/files/native_files_win32.h"
#include "engine/trust/private_descriptor_win32.h"
#include "engine/system/system_library_win32.h"
#include "engine/files/wide_names_win32.h"

namespace dellwyn {
namespace {

using namespace native;

// How many random names a staging folder tries before the volume is given up.
constexpr int kFolderNameAttempts = 16;
// How long a file that a rename through a swapped folder brought in by mistake (Wine) is tried
// to be put back, while its name there is taken by the file that should have come.
constexpr DWORD kPutBackMilliseconds = 2000;
// A staged name keeps the file's own name after the run's number, up to this length.
constexpr std::size_t kLongestStagedName = 200;

// Without DELETE: under Wine, a folder held open with DELETE access keeps every open by path of
// what it holds out (the shell's, the profile functions'); a folder is opened with DELETE only to
// be removed.
constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY |
                                FILE_READ_ATTRIBUTES | SYNCHRONIZE;

void KeepError(LONG status) { SetLastError(Native().toError(status)); }

UnicodeText TextOf(std::wstring& wide) {
  const USHORT bytes = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
  return UnicodeText{bytes, bytes, wide.data()};
}

// Opens (or, with kCreateNew, makes) `name` relative to the folder `parent`.
OwnedHandle OpenIn(HANDLE parent, const std::string& name, ACCESS_MASK access, ULONG disposition, ULONG options,
                   PSECURITY_DESCRIPTOR descriptor, LONG& status) {
  std::wstring wide = WideName(name);
  UnicodeText text = TextOf(wide);
  ObjectAttributes attributes{sizeof(ObjectAttributes), parent, &text, kCaseInsensitive, descriptor, nullptr};
  IoStatusBlock io{};
  HANDLE opened = nullptr;
  status = Native().create(&opened, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, disposition,
                           options | kSynchronousIo | kOpenReparsePoint, nullptr, 0);
  if (status < 0) KeepError(status);
  return OwnedHandle(status >= 0 ? opened : nullptr);
}

// Eight hexadecimal digits no one can guess: the system's random numbers (looked up by name, as
// the call has no header of its own), or, where it has none, the time and the process.
std::string RandomHex() {
  using GenRandom = BOOLEAN(WINAPI*)(void*, ULONG);
  static const auto genRandom = SystemEntry<GenRandom>("ADVAPI32.DLL", "SystemFunction036");
  std::uint32_t value = 0;
  if (!genRandom || !genRandom(&value, sizeof value)) {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    value = static_cast<std::uint32_t>(counter.QuadPart) ^ (GetCurrentProcessId() << 16) ^ GetTickCount();
  }
  char text[9];
  wsprintfA(text, "%08lX", static_cast<unsigned long>(value));
  return text;
}

// "X:\" of a path on a drive letter; empty for anything else (a network share has no folder the
// run could keep its own, and no Recycle Bin nor deletion at the next start applies there).
std::string VolumeRootOf(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return std::string();
  const char letter = path[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return std::string();
  return std::string(1, static_cast<char>(letter & ~0x20)) + ":\\";
}

std::string LastComponentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new folder `name` in `parent` with the private descriptor; none when the name is taken.
OwnedHandle MakePrivateFolder(HANDLE parent, const std::string& name, LONG& status) {
  const PrivateDescriptor descriptor;
  return OpenIn(parent, name, kFolderAccess, kCreateNew, kDirectoryFile, descriptor.get(), status);
}

}  // namespace

bool HoldsTheSameFile(HANDLE folder, const std::string& name, HANDLE file) {
  LONG status = 0;
  const OwnedHandle arrived = OpenIn(folder, name, FILE_READ_ATTRIBUTES, kOpenExisting, 0, nullptr, status);
  if (!arrived) return false;
  const std::optional<std::uint64_t> arrivedId = FileNumberOf(arrived.get());
  const std::optional<std::uint64_t> fileId = FileNumberOf(file);
  return arrivedId && fileId && *arrivedId == *fileId;
}

// Removes the folder `name` of `parent` when it is empty.
void RemoveEmptyFolder(HANDLE parent, const std::string& name) {
  LONG status = 0;
  const OwnedHandle folder = OpenIn(parent, name, DELETE, kOpenExisting, kDirectoryFile, nullptr, status);
  if (folder) DeleteThrough(folder.get());
}

bool PutBack(HANDLE stagingFolder, const std::string& stagedName, HANDLE folder, const std::string& name) {
  LONG status = 0;
  const OwnedHandle staged = OpenIn(stagingFolder, stagedName, DELETE | FILE_READ_ATTRIBUTES, kOpenExisting,
                                    kNonDirectoryFile, nullptr, status);
  if (!staged) return false;
  // Under Wine the rename goes by the folder's path, where a user's swaps come and go: the name
  // is taken while the folder's own file stands there again, and the path leads nowhere while a
  // folder is being swapped. The swap that took the file brings the link back.
  for (DWORD waited = 0;; waited += 1) {
    if (RenameInto(staged.get(), folder, name)) return true;
    const DWORD error = GetLastError();
    const bool passing = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
                         error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND;
    if (!passing || waited >= kPutBackMilliseconds) return false;
    Sleep(1);
  }
}

StagingArea::~StagingArea() {
  for (auto& [root, volume] : folders_) {
    if (!volume.folder) continue;
    volume.folder.Close();
    if (volume.waitsForRestart) {
      // Scheduled after every file staged for that start, so it is empty when its turn comes.
      MoveFileExA(volume.path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    } else {
      // Removed when empty; a file that could be neither handed over nor put back keeps it,
      // where no user can reach the file.
      RemoveEmptyFolder(volume.root.get(), volume.name);
    }
  }
}

StagingArea::VolumeFolder* StagingArea::FolderFor(const std::string& path) {
  const std::string root = VolumeRootOf(path);
  if (root.empty() || !HandleWalkAvailable()) {
    SetLastError(ERROR_BAD_PATHNAME);
    return nullptr;
  }
  const auto known = folders_.find(root);
  if (known != folders_.end()) {
    if (!known->second.folder) SetLastError(ERROR_PATH_NOT_FOUND);
    return known->second.folder ? &known->second : nullptr;
  }
  VolumeFolder& volume = folders_[root];  // kept even when none can be made: not tried again
  FolderWalk rootWalk = OpenFolderByWalk(root);
  if (rootWalk.end != WalkEnd::kOpened) return nullptr;
  volume.root = std::move(rootWalk.folder);
  for (int attempt = 0; attempt < kFolderNameAttempts; ++attempt) {
    const std::string name = "~Dellwyn staging " + RandomHex();
    LONG status = 0;
    volume.folder = MakePrivateFolder(volume.root.get(), name, status);
    if (volume.folder) {
      volume.path = root + name;
      volume.name = name;
      return &volume;
    }
    if (status != kNameCollision) return nullptr;
  }
  return nullptr;
}

std::optional<StagingBatch> StagingArea::NewBatch(const std::string& path) {
  VolumeFolder* volume = FolderFor(path);
  if (!volume) return std::nullopt;
  for (int attempt = 0; attempt < kFolderNameAttempts; ++attempt) {
    const std::string name = std::to_string(nextName_++);
    LONG status = 0;
    OwnedHandle folder = MakePrivateFolder(volume->folder.get(), name, status);
    if (folder) return StagingBatch{std::move(folder), volume->path + "\\" + name, name};
    if (status != kNameCollision) return std::nullopt;
  }
  return std::nullopt;
}

bool StagingArea::ReopenBatch(StagingBatch& batch) {
  const auto volume = folders_.find(VolumeRootOf(batch.path));
  if (volume == folders_.end() || !volume->second.folder) return false;
  LONG status = 0;
  batch.folder = OpenIn(volume->second.folder.get(), batch.name, kFolderAccess, kOpenExisting, kDirectoryFile, nullptr,
                        status);
  return static_cast<bool>(batch.folder);
}

void StagingArea::RemoveBatch(StagingBatch& batch) {
  batch.folder.Close();
  const auto volume = folders_.find(VolumeRootOf(batch.path));
  if (volume != folders_.end() && volume->second.folder) RemoveEmptyFolder(volume->second.folder.get(), batch.name);
}

OwnedHandle StagingArea::NewFileIn(const StagingBatch& batch, const std::string& name) {
  LONG status = 0;
  return OpenIn(batch.folder.get(), name, DELETE | WRITE_DAC | READ_CONTROL | GENERIC_READ | GENERIC_WRITE, kCreateNew,
                kNonDirectoryFile, nullptr, status);
}

std::optional<StagedFile> StagingArea::StageForRestart(HANDLE file, HANDLE folder, const std::string& path) {
  VolumeFolder* volume = FolderFor(path);
  if (!volume) return std::nullopt;
  std::string name = std::to_string(nextName_++) + " " + LastComponentOf(path);
  if (name.size() > kLongestStagedName) name = std::to_string(nextName_++) + ".del";
  if (!RenameInto(file, volume->folder.get(), name)) return std::nullopt;
  if (!HoldsTheSameFile(volume->folder.get(), name, file)) {
    // Another file came (Wine renames by path): it goes back where it came from, and the file
    // that was checked stays where it is.
    PutBack(volume->folder.get(), name, folder, LastComponentOf(path));
    SetLastError(ERROR_FILE_INVALID);
    return std::nullopt;
  }
  return StagedFile{volume->path + "\\" + name, name};
}

bool StagingArea::Unstage(const StagedFile& staged, HANDLE folder, const std::string& name) {
  const auto volume = folders_.find(VolumeRootOf(staged.path));
  return volume != folders_.end() && volume->second.folder &&
         PutBack(volume->second.folder.get(), staged.name, folder, name);
}

void StagingArea::NoteWaitingForRestart(const std::string& stagedPath) {
  const auto volume = folders_.find(VolumeRootOf(stagedPath));
  if (volume != folders_.end()) volume->second.waitsForRestart = true;
}

}  // namespace dellwyn
