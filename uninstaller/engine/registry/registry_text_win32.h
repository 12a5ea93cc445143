#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace dellwyn {

// A string value (REG_SZ or REG_EXPAND_SZ, not expanded) of any length, up to its first zero;
// nothing when the key or the value is missing or holds no string.
std::optional<std::string> RegistryString(HKEY root, const char* keyPath, const char* valueName);

}  // namespace dellwyn
