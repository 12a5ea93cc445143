// File names in the wide characters the system's own file functions take, and as it compares
// them.
#pragma once

#include <windows.h>

#include <string>

namespace dellwyn {

// A name or path converted as the ANSI file functions convert it (the ANSI code page).
inline std::wstring WideName(const std::string& name) {
  const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
  return wide;
}

// A name as the file system compares names: without regard to case.
inline std::wstring FoldedName(std::wstring name) {
  if (!name.empty()) {
    LCMapStringW(LOCALE_SYSTEM_DEFAULT, LCMAP_UPPERCASE, name.c_str(), static_cast<int>(name.size()), name.data(),
                 static_cast<int>(name.size()));
  }
  return name;
}

}  // namespace dellwyn
