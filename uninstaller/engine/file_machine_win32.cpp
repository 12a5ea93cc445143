/*
 * Carries out the file machine's checks and changes on the running Windows system through its ANSI
 * file functions. Most methods hand a path to one system call and turn its BOOL into a bool. List
 * walks a find handle to its end, and ReadFile reads a whole file through a binary stream.
 * ProtectedDirectories builds its list from four sources, in this order: the drive letters
 * present, the program-files values and their parent folders from the registry, the per-user and
 * per-machine shell folder values, and the shell's own folder function where SHELL32 exports it.
 * Nothing removes repeats, so one folder may appear more than once, spelt differently.
 */
#include "file_machine_win32.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "path_helpers_win32.h"
#include "registry_text_win32.h"
#include "shell_notify_win32.h"
#include "system_directories_win32.h"

namespace dellwyn {
namespace {

// The program-files values are read under HKEY_LOCAL_MACHINE only.
const char kCurrentVersionKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
// This key is read under both HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE; the two lists below say
// which names are looked up under which.
const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The shell's folders as the registry names them, for the user and for the machine.
const char* const kUserShellFolders[] = {"Desktop", "Start Menu", "Programs", "Startup", "Personal", "AppData",
                                         "Local AppData", "My Documents"};
const char* const kCommonShellFolders[] = {"Common Desktop", "Common Start Menu", "Common Programs",
                                           "Common Startup", "Common Documents", "Common AppData"};

// The same folders through the shell's own function where it has one (loaded by name: older
// systems lack it). CSIDL numbers of the desktop, programs, documents, start-up, start menu,
// the common ones, application data, the profile, program files and common files.
const int kShellFolderIds[] = {0x0010, 0x0002, 0x0005, 0x0007, 0x000b, 0x0016, 0x0017, 0x0018, 0x0019,
                               0x001a, 0x001c, 0x0023, 0x002e, 0x0028, 0x0026, 0x002b, 0x002a, 0x002c};

using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, char*);

// The library is loaded and freed on each call. An id that fails or gives an empty path is
// skipped, and without the export nothing is added.
void AddShellFolders(std::vector<std::string>& folders) {
  const HMODULE shell = LoadLibraryA("SHELL32.DLL");
  if (!shell) return;
  // Through the generic function type: the address is of a function of another type.
  const auto getFolderPath =
      reinterpret_cast<GetFolderPath>(reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetFolderPathA")));
  if (getFolderPath) {
    for (const int id : kShellFolderIds) {
      char path[MAX_PATH] = "";
      // Only S_OK counts: any other result, including a success code other than S_OK, adds
      // nothing.
      if (getFolderPath(nullptr, id, nullptr, 0, path) == S_OK && path[0]) folders.push_back(path);
    }
  }
  // The library is freed only after the last call through getFolderPath, because that function's
  // code lies in it.
  FreeLibrary(shell);
}

// GetLogicalDrives sets one bit per drive letter, with bit 0 for A; bit 2 set adds "C:\".
void AddDriveRoots(std::vector<std::string>& folders) {
  const DWORD drives = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    if (drives & (1u << letter)) folders.push_back(std::string(1, static_cast<char>('A' + letter)) + ":\\");
  }
}

}  // namespace

bool Win32FileMachine::FileExists(const std::string& path) { return dellwyn::FileExists(path); }

std::vector<DirectoryEntry> Win32FileMachine::List(const std::string& pattern) {
  std::vector<DirectoryEntry> entries;
  WIN32_FIND_DATAA found;
  // An empty list stands for both "no match" and "the search failed"; the caller cannot tell them
  // apart.
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
  } while (FindNextFileA(search, &found));
  // The handle is closed once FindNextFileA reports no more entries or fails.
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
  // Each value found adds the folder and, when the folder holds a backslash, the part before its
  // last backslash: "C:\Program Files" also adds "C:".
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
  // The shell's answers are added last, so the registry's spellings come first in the list.
  AddShellFolders(folders);
  return folders;
}

std::optional<std::string> Win32FileMachine::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Binary mode keeps line ends as stored; an empty file gives an empty string rather than
  // nothing.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Win32FileMachine::EraseFile(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }

bool Win32FileMachine::SetNormalAttributes(const std::string& path) {
  return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
}

bool Win32FileMachine::EraseDirectory(const std::string& path) { return RemoveDirectoryA(path.c_str()) != FALSE; }

bool Win32FileMachine::CopyOver(const std::string& from, const std::string& to) {
  // FALSE as the third argument lets the copy replace an existing `to`.
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool Win32FileMachine::AppendToFile(const std::string& path, const std::string& text) {
  // FILE_APPEND_DATA puts each write at the end, and OPEN_ALWAYS creates a missing file. Other
  // openers may read it meanwhile but not write to it.
  const HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  // Success needs both a successful call and every byte taken.
  return wrote && written == text.size();
}

bool Win32FileMachine::WriteIniValue(const std::string& file, const std::string& section,
                                          const std::string& key, const std::string& value) {
  // The system creates the file, the section and the key when they are missing.
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
}

bool Win32FileMachine::MoveAtNextStart(const std::string& from, const std::string& to) {
  // A null target asks the system to delete `from` at the next start instead of moving it.
  return MoveFileExA(from.c_str(), to.empty() ? nullptr : to.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

void Win32FileMachine::AnnounceDeleted(const std::string& path) { NotifyShell(kShellDeleted, kShellPathAnsi, path); }

void Win32FileMachine::AnnounceRemovedDirectory(const std::string& path) {
  NotifyShell(kShellDirectoryRemoved, kShellPathAnsi, path);
}

}  // namespace dellwyn
