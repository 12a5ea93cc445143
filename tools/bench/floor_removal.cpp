// floor_removal FOLDER DIRECTORIES FILES-PER-DIRECTORY [ORDER]: the uninstall benchmark's floor.
// Removes the benchmark's installation (see bench_installation.h; ORDER is the log's order,
// grouped when not given) doing only what a deletion that cannot be redirected needs, and
// nothing an uninstaller adds to it (no listing, no check of a name, no progress, no log of
// its own):
//
// - The directories are walked from the root by handles, each opened once and kept to the
//   end: the top directory by its path, every directory below it relative to its parent's
//   handle, never following a link.
// - Each file, in the order the log lists them, costs four native calls: opened relative to
//   its directory's handle without following a link (NtCreateFile, FILE_OPEN_REPARSE_POINT,
//   DELETE | SYNCHRONIZE), its id read (NtQueryInformationFile, FileInternalInformation), its
//   delete disposition set through that handle (NtSetInformationFile,
//   FileDispositionInformation), closed (NtClose, which removes it).
// - Then the log the same way, and each directory through its own handle (delete disposition,
//   closed), children before parents.
//
// Exits with 1 when a call failed; the benchmark checks what was left besides.
//
// It is a floor of cost, not a safe removal everywhere: under Wine an open relative to a
// folder goes on through a link to a file whatever it is asked, so these four calls there
// delete what the link leads to and leave the link (the uninstaller checks the name the
// opened handle reports for that). The benchmark's installation holds no link.
#include <windows.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_installation.h"
#include "engine/files/native_files_win32.h"

namespace {

// The parts of the system's native file interface that the Windows headers of this build do not
// declare, as the uninstaller declares them; found in ntdll.dll at run time.
using namespace dellwyn::native;
using NtCloseCall = LONG(NTAPI*)(HANDLE);

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct FloorCalls {
  NtCreateFileCall create = nullptr;
  NtQueryInformationFileCall query = nullptr;
  NtSetInformationFileCall set = nullptr;
  NtCloseCall close = nullptr;

  bool Found() const { return create && query && set && close; }
};

FloorCalls FindNativeCalls() {
  FloorCalls calls;
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  calls.create = dellwyn::LibraryEntry<NtCreateFileCall>(ntdll, "NtCreateFile");
  calls.query = dellwyn::LibraryEntry<NtQueryInformationFileCall>(ntdll, "NtQueryInformationFile");
  calls.set = dellwyn::LibraryEntry<NtSetInformationFileCall>(ntdll, "NtSetInformationFile");
  calls.close = dellwyn::LibraryEntry<NtCloseCall>(ntdll, "NtClose");
  return calls;
}

std::wstring WideName(const std::string& name) {
  const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
  return wide;
}

class FloorRemoval {
 public:
  explicit FloorRemoval(const FloorCalls& calls) : native_(calls) {}
  FloorRemoval(const FloorRemoval&) = delete;
  FloorRemoval& operator=(const FloorRemoval&) = delete;
  ~FloorRemoval() {
    for (const auto& [path, handle] : folders_) native_.close(handle);
  }

  // Opens every directory once, parents first: the first by its path, each later one
  // relative to its parent's handle.
  bool OpenFolders(const std::vector<std::string>& directories) {
    for (const std::string& directory : directories) {
      const std::size_t cut = directory.rfind('\\');
      const auto parent = cut == std::string::npos ? folders_.end() : folders_.find(directory.substr(0, cut));
      const HANDLE handle = parent == folders_.end() ? OpenFolderByPath(directory)
                                                     : OpenFolderIn(parent->second, directory.substr(cut + 1));
      if (!handle) {
        std::printf("floor_removal: cannot open %s\n", directory.c_str());
        return false;
      }
      folders_[directory] = handle;
    }
    return true;
  }

  // The four calls, on the file `path` names in one of the opened directories.
  bool RemoveFile(const std::string& path) {
    const std::size_t cut = path.rfind('\\');
    const auto folder = cut == std::string::npos ? folders_.end() : folders_.find(path.substr(0, cut));
    if (folder == folders_.end()) return Failed("not in an opened directory", path);
    std::wstring name = WideName(path.substr(cut + 1));
    HANDLE file = nullptr;
    LONG status = Open(folder->second, name, DELETE | SYNCHRONIZE, kNonDirectoryFile, file);
    if (status < 0) return Failed("open", path, status);
    IoStatusBlock io{};
    LARGE_INTEGER id{};
    status = native_.query(file, &io, &id, sizeof id, kInternalInformation);
    if (status >= 0) status = MarkForDeletion(file);
    native_.close(file);
    return status >= 0 || Failed("id or delete disposition", path, status);
  }

  // Each directory through its own handle, children before parents.
  bool RemoveFolders(const std::vector<std::string>& directories) {
    bool removed = true;
    for (auto directory = directories.rbegin(); directory != directories.rend(); ++directory) {
      const auto folder = folders_.find(*directory);
      if (folder == folders_.end()) continue;
      const LONG status = MarkForDeletion(folder->second);
      native_.close(folder->second);
      folders_.erase(folder);
      if (status < 0) removed = Failed("delete disposition", *directory, status);
    }
    return removed;
  }

 private:
  HANDLE OpenFolderByPath(const std::string& path) {
    const HANDLE handle = CreateFileA(path.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | DELETE | SYNCHRONIZE, kShareAll,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
  }

  HANDLE OpenFolderIn(HANDLE parent, const std::string& name) {
    std::wstring wide = WideName(name);
    HANDLE handle = nullptr;
    const LONG status = Open(parent, wide, FILE_LIST_DIRECTORY | FILE_TRAVERSE | DELETE | SYNCHRONIZE,
                             kDirectoryFile | kOpenForBackup, handle);
    return status >= 0 ? handle : nullptr;
  }

  LONG Open(HANDLE folder, std::wstring& name, ACCESS_MASK access, ULONG options, HANDLE& opened) {
    const USHORT bytes = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    UnicodeText text{bytes, bytes, name.data()};
    ObjectAttributes attributes{sizeof(ObjectAttributes), folder, &text, kCaseInsensitive, nullptr, nullptr};
    IoStatusBlock io{};
    return native_.create(&opened, access, &attributes, &io, nullptr, 0, kShareAll, kOpenExisting,
                          options | kSynchronousIo | kOpenReparsePoint, nullptr, 0);
  }

  LONG MarkForDeletion(HANDLE handle) {
    IoStatusBlock io{};
    BOOLEAN deleteIt = TRUE;
    return native_.set(handle, &io, &deleteIt, sizeof deleteIt, kDispositionInformation);
  }

  static bool Failed(const char* what, const std::string& path, LONG status = 0) {
    std::printf("floor_removal: %s failed (0x%08lX): %s\n", what, static_cast<unsigned long>(status), path.c_str());
    return false;
  }

  const FloorCalls& native_;
  std::map<std::string, HANDLE> folders_;  // by path, every directory opened
};

}  // namespace

int main(int argc, char** argv) {
  const std::optional<uninstall_bench::BenchInstallation> installation = uninstall_bench::LoopInstallation(argc, argv);
  if (!installation) return 2;
  const FloorCalls calls = FindNativeCalls();
  if (!calls.Found()) {
    std::printf("floor_removal: the native file calls are not there\n");
    return 1;
  }
  FloorRemoval removal(calls);
  if (!removal.OpenFolders(installation->Directories())) return 1;
  bool removed = true;
  for (const std::string& file : installation->Files()) removed = removal.RemoveFile(file) && removed;
  removed = removal.RemoveFile(installation->LogPath()) && removed;
  removed = removal.RemoveFolders(installation->Directories()) && removed;
  return removed ? 0 : 1;
}
