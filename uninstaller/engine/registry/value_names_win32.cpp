/*
 * Enumerates the open key's values by index with RegEnumValueW, keeping each name made only of
 * nonzero ASCII characters and flagging any other. A buffer too small grows once to 32768
 * characters and the same index is asked again.
 */
#include "engine/registry/value_names_win32.h"

#include <string>
#include <vector>

namespace dellwyn {

std::optional<PlainValueNames> ReadPlainValueNames(HKEY key) {
  PlainValueNames read;
  std::vector<wchar_t> name(512);
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(name.size());
    const LONG result = RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) return read;
    if (result == ERROR_MORE_DATA && name.size() < 32768) {
      name.resize(32768);  // past the longest name a value may have
      continue;
    }
    if (result != ERROR_SUCCESS) return std::nullopt;
    bool plain = true;
    // A zero inside the reported length, or any code at 0x80 or above, makes the name an other
    // name.
    for (DWORD i = 0; i < length && plain; ++i) plain = name[i] != 0 && name[i] < 0x80;
    if (plain) {
      read.names.emplace_back(name.begin(), name.begin() + length);
    } else {
      read.otherNames = true;
    }
    ++index;
  }
}

}  // namespace dellwyn
