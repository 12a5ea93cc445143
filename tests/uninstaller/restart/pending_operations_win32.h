// What the NT family carries out at the next start of Windows: the entries of
// PendingFileRenameOperations, as "SOURCE|TARGET" (the target empty for a deletion).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace dellwyn::testing {

inline std::vector<std::string> PendingOperationsNow() {
  std::vector<std::string> operations;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS) {
    return operations;
  }
  DWORD size = 0;
  std::string data;
  if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    data.resize(size);
    if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS) {
      size = 0;
    }
    data.resize(size);
  }
  RegCloseKey(key);
  // Pairs of strings of the multi-string value, until the empty string that ends it.
  std::size_t at = 0;
  while (at < data.size() && data[at] != '\0') {
    const std::size_t sourceEnd = data.find('\0', at);
    if (sourceEnd == std::string::npos) break;
    const std::size_t targetEnd = data.find('\0', sourceEnd + 1);
    if (targetEnd == std::string::npos) break;
    operations.push_back(data.substr(at, sourceEnd - at) + "|" + data.substr(sourceEnd + 1, targetEnd - sourceEnd - 1));
    at = targetEnd + 1;
  }
  return operations;
}

}  // namespace dellwyn::testing
