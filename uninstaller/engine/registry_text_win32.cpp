#include "registry_text_win32.h"

namespace dellwyn {

std::optional<std::string> RegistryString(HKEY root, const char* keyPath, const char* valueName) {
  HKEY key;
  if (RegOpenKeyExA(root, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  std::string data(MAX_PATH, '\0');
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(data.size());
  LONG result;
  while ((result = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                    &size)) == ERROR_MORE_DATA) {
    data.resize(size);
  }
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  // Stored data need not end in a zero, and may hold more than one.
  data.resize(size);
  return data.substr(0, data.find('\0'));
}

}  // namespace dellwyn
