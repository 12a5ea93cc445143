/*
 * Answers the log reader's questions about the system from the running Windows. File existence
 * comes from a cache of folder listings, shared-DLL counters come from a list that is kept open,
 * and the start menus come from the shell-folders key of the current user and of the local
 * machine. A directory is identified through a handle that gives no access to its contents and
 * follows links. DirectoryNumber falls back to DirectoryIdentity when the system gives no file
 * number alone.
 */
#include "wizard/startup/log_machine_win32.h"

#include "log/core/file_byte_source.h"
#include "engine/files/file_number_win32.h"
#include "engine/system/open_by_path_win32.h"
#include "engine/system/path_helpers_win32.h"
#include "engine/registry/registry_text_win32.h"
#include "engine/system/system_directories_win32.h"

namespace dellwyn {
namespace {

const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

}  // namespace

std::unique_ptr<ByteSource> Win32LogMachine::OpenForReading(const std::string& path) {
  return OpenFileBytes(path);
}

// Answered by folderNames_, which mostly uses its listing of the path's folder.
bool Win32LogMachine::FileExists(const std::string& path) { return folderNames_.Exists(path); }

std::string Win32LogMachine::WindowsDirectory() {
  return dellwyn::WindowsDirectory();
}

std::string Win32LogMachine::SystemDirectory() {
  return dellwyn::SystemDirectory();
}

bool Win32LogMachine::IsRemovableDrive(char letter) {
  // GetDriveTypeA takes a root with a trailing backslash, for example "D:\".
  const char root[] = {letter, ':', '\\', '\0'};
  return GetDriveTypeA(root) == DRIVE_REMOVABLE;
}

// True when the kept shared-DLL list names the path.
bool Win32LogMachine::HasSharedDllCounter(const std::string& path) { return sharedDlls_.Names(path); }

std::optional<std::string> Win32LogMachine::UserStartMenu() {
  return RegistryString(HKEY_CURRENT_USER, kShellFoldersKey, "Start Menu");
}

std::optional<std::string> Win32LogMachine::CommonStartMenu() {
  return RegistryString(HKEY_LOCAL_MACHINE, kShellFoldersKey, "Common Start Menu");
}

bool Win32LogMachine::CanOpenServiceManager() {
  // True only if the manager opens with read, write and execute rights. The handle is closed again
  // at once.
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE);
  if (!manager) return false;
  CloseServiceHandle(manager);
  return true;
}

std::string Win32LogMachine::OemToAnsi(const std::string& text) {
  // The converted text has the same number of characters as the original, so a copy of the same
  // size serves as the buffer. An empty text is returned as it is.
  std::string converted = text;
  if (!converted.empty()) {
    OemToCharBuffA(text.data(), converted.data(), static_cast<DWORD>(converted.size()));
  }
  return converted;
}

std::string Win32LogMachine::NormalizePath(const std::string& path, bool longForm) {
  return NormalizedPath(path, longForm);
}

bool Win32LogMachine::IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

namespace {

// Opened only to be identified: no access to its contents, every sharing allowed. A link on
// the way is followed, so that the answer is the directory the path leads to.
OwnedHandle OpenDirectoryToIdentify(const std::string& path) { return OpenToLookAt(path, 0, AtALink::kFollow); }

}  // namespace

std::optional<std::string> Win32LogMachine::DirectoryIdentity(const std::string& path) {
  OwnedHandle directory = OpenDirectoryToIdentify(path);
  if (!directory) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION facts{};
  // A path that opens but is not a directory is treated as unknown.
  const bool known = GetFileInformationByHandle(directory.get(), &facts) != FALSE &&
                     (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  directory.Close();
  if (!known) return std::nullopt;
  // The volume's serial and the two halves of the file index, each in decimal. Example: serial
  // 1234, high 0, low 77 gives "1234:0:77".
  return std::to_string(facts.dwVolumeSerialNumber) + ":" + std::to_string(facts.nFileIndexHigh) + ":" +
         std::to_string(facts.nFileIndexLow);
}

std::optional<std::string> Win32LogMachine::DirectoryNumber(const std::string& path) {
  OwnedHandle directory = OpenDirectoryToIdentify(path);
  if (!directory) return std::nullopt;
  const std::optional<std::uint64_t> number = FileNumberOf(directory.get());
  directory.Close();
  // Where the system cannot give the number alone, the whole identity serves as one.
  if (!number) return DirectoryIdentity(path);
  // The number is given in decimal.
  return std::to_string(*number);
}

}  // namespace dellwyn
