#include "engine/system/system_library_win32.h"

#include "engine/system/system_directories_win32.h"

namespace dellwyn {
namespace {

// From the newer headers: the flag of SetDefaultDllDirectories that keeps the search in the
// system directory.
constexpr DWORD kSearchSystem32 = 0x00000800;

// An entry of kernel32 that older systems do not have; null there.
template <typename Function>
Function Kernel32Entry(const char* name) {
  return LibraryEntry<Function>(GetModuleHandleA("kernel32.dll"), name);
}

bool IsBareName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
}

}  // namespace

LibrarySearchLimit LimitLibrarySearchToSystem() {
  using SetDefaultDllDirectoriesEntry = BOOL(WINAPI*)(DWORD);
  using SetDllDirectoryEntry = BOOL(WINAPI*)(LPCSTR);
  const auto setDefault = Kernel32Entry<SetDefaultDllDirectoriesEntry>("SetDefaultDllDirectories");
  if (setDefault && setDefault(kSearchSystem32)) return LibrarySearchLimit::SystemDirectoryOnly;
  const auto setDllDirectory = Kernel32Entry<SetDllDirectoryEntry>("SetDllDirectoryA");
  if (setDllDirectory && setDllDirectory("")) return LibrarySearchLimit::WithoutCurrentDirectory;
  return LibrarySearchLimit::Unlimited;
}

const char* LibrarySearchLimitText(LibrarySearchLimit limit) {
  switch (limit) {
    case LibrarySearchLimit::SystemDirectoryOnly:
      return "libraries are taken from the system directory only";
    case LibrarySearchLimit::WithoutCurrentDirectory:
      return "libraries are searched without the current directory (this system cannot limit the search further)";
    case LibrarySearchLimit::Unlimited:
      return "this system cannot limit the search for libraries";
  }
  return "";
}

std::string SystemLibraryPath(const std::string& name) {
  if (!IsBareName(name)) return {};
  const std::string system = SystemDirectory();
  return system.empty() ? std::string() : system + "\\" + name;
}

HMODULE LoadSystemLibrary(const std::string& name) {
  const std::string path = SystemLibraryPath(name);
  if (path.empty()) return nullptr;
  // By its full path the loader takes this file or none; the library's own imports then
  // follow the process's search, which start-up has limited.
  return LoadLibraryExA(path.c_str(), nullptr, 0);
}

}  // namespace dellwyn
