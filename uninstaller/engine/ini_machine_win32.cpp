#include "ini_machine_win32.h"

#include <windows.h>

#include "owned_handle_win32.h"
#include "path_helpers_win32.h"

namespace dellwyn {
namespace {

using ReplaceFileFunction = BOOL(WINAPI*)(LPCSTR, LPCSTR, LPCSTR, DWORD, LPVOID, LPVOID);

// The one-step replacement of a file by another, keeping the replaced file's attributes and
// permissions; none on systems without it (the 9x family).
ReplaceFileFunction ReplaceFileIfAny() {
  static const auto function = reinterpret_cast<ReplaceFileFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "ReplaceFileA")));
  return function;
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
  // The system rewrites an INI file in place, emptying it first: a run stopped in between would
  // leave it empty or cut short, the entries of other programs lost. So the change is made in
  // a copy beside the file, which goes to the disk and then replaces the file in one step.
  // Where the system keeps the file in the registry, or cannot replace a file in one step, or
  // no copy can be made, the entry is written as the system writes it (which fails for a
  // read-only file, as it should).
  const ReplaceFileFunction replace = ReplaceFileIfAny();
  const DWORD attributes = GetFileAttributesA(file.c_str());
  if (!replace || MappedToRegistry(file) || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return WriteEntry(file, section, key, value);
  }
  const std::string copy = file + ".~dellwyn";
  DeleteFileA(copy.c_str());  // left by a run that stopped before its replacement
  if (!CopyFileA(file.c_str(), copy.c_str(), TRUE)) return WriteEntry(file, section, key, value);
  if (WriteEntry(copy, section, key, value) && WrittenToDisk(copy) &&
      replace(file.c_str(), copy.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)) {
    return true;
  }
  DeleteFileA(copy.c_str());
  return WriteEntry(file, section, key, value);
}

}  // namespace dellwyn
