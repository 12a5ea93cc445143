/*
 * Small Win32 helpers for the benchmarks' scratch areas: one-call file writing, a path check,
 * emptying a directory tree depth first, and deleting a registry key after its subkeys. Failures
 * show only in a return value, or not at all.
 */
#include "bench_files.h"

#include <vector>

namespace uninstall_bench {

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  // CREATE_ALWAYS truncates an existing file, and no other opener may share it while it is
  // written.
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // True only when the single write sent out every byte.
  return wrote && written == bytes.size();
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RemoveContents(const std::string& directory) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = directory + "\\" + name;
    // The attributes are reset first so that read-only entries can still be deleted.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveContents(path);
      RemoveDirectoryA(path.c_str());
    } else {
      DeleteFileA(path.c_str());
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

void DeleteKeyTree(HKEY root, const std::string& key) {
  HKEY handle;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return;
  std::vector<std::string> children;
  char name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    if (RegEnumKeyExA(handle, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.push_back(name);
  }
  RegCloseKey(handle);
  // Subkey names are gathered and the handle is closed before recursing, because RegDeleteKeyA
  // removes a key only once it has no subkeys left.
  for (const std::string& child : children) DeleteKeyTree(root, key + "\\" + child);
  RegDeleteKeyA(root, key.c_str());
}

}  // namespace uninstall_bench
