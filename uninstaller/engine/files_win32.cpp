#include "files_win32.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "directory_rules.h"
#include "run_state.h"
#include "system_directories_win32.h"

namespace dellwyn {
namespace {

constexpr long kShellDirectoryRemoved = 0x00000010;  // SHCNE_RMDIR
constexpr unsigned kShellPathAnsi = 0x0001;          // SHCNF_PATHA

using ShellNotify = void(WINAPI*)(long event, unsigned flags, const void* first, const void* second);

void AnnounceRemovedDirectory(const std::string& path) {
  const RunState& state = Run();
  if (!state.NewShell || !state.ShellNotify) return;
  reinterpret_cast<ShellNotify>(state.ShellNotify)(kShellDirectoryRemoved, kShellPathAnsi, path.c_str(), nullptr);
}

void AppendToWininit(const std::string& path) {
  const std::string wininit = WindowsDirectory() + "\\WININIT.INI";
  std::ifstream reading(wininit, std::ios::binary);
  const bool exists = reading.is_open();
  const std::string existing{std::istreambuf_iterator<char>(reading), std::istreambuf_iterator<char>()};
  reading.close();
  std::ofstream(wininit, std::ios::binary | std::ios::app) << WininitAddition(existing, exists, path);
}

}  // namespace

void DeleteAtRestart(const std::string& path) {
  if (Run().PlatformFamily == kNtFamily) {
    MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  } else {
    AppendToWininit(path);
  }
}

void SetNormalAttributes(const std::string& path) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); }

int RemoveEmptyDir(const std::string& path) {
  SetNormalAttributes(path);
  if (!RemoveDirectoryA(path.c_str())) return 1;
  AnnounceRemovedDirectory(path);
  return 0;
}

void RemoveEmptyDirTree(const std::string& path) {
  const DirectoryPattern split = SplitDirectoryPattern(path);
  if (IsRefusedDirectory(split.directory, WindowsDirectory(), SystemDirectory(), Run().ProgramFilesParent)) return;
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((split.directory + "\\*.*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // A junction or link leads out of the tree: neither it nor what it points to is ours.
      const bool link = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link && entry.cFileName[0] != '.') {
        RemoveEmptyDirTree(split.directory + "\\" + entry.cFileName + split.pattern);
      }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  RemoveEmptyDir(split.directory);
}

}  // namespace dellwyn
