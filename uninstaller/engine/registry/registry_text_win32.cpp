/*
 * Reads one string value below a root handle, starting with a MAX_PATH buffer. When
 * RegQueryValueExA reports ERROR_MORE_DATA, it hands SystemText the size the value needs.
 */
#include "engine/registry/registry_text_win32.h"

#include "engine/system/system_text_win32.h"

namespace dellwyn {

std::optional<std::string> RegistryString(HKEY root, const char* keyPath, const char* valueName) {
  HKEY key;
  // Opened for querying only, and closed after the read whether or not it succeeded.
  if (RegOpenKeyExA(root, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  LONG result = ERROR_SUCCESS;
  const std::string data = SystemText(MAX_PATH, [&](char* buffer, std::size_t size) {
    DWORD bytes = static_cast<DWORD>(size);
    result = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    if (result == ERROR_MORE_DATA) return BufferAnswer::Cut(0, bytes);
    return BufferAnswer::Whole(result == ERROR_SUCCESS ? bytes : 0);
  });
  RegCloseKey(key);
  // Only REG_SZ and REG_EXPAND_SZ count, and an expand string comes back unexpanded.
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  // Stored data need not end in a zero, and may hold more than one.
  return data.substr(0, data.find('\0'));
}

}  // namespace dellwyn
