// The marks that the test component library, program and service leave, so that the tests
// can see from outside which entry ran, where, and in which file: values under a key of
// the tests' own in HKEY_CURRENT_USER.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace dellwyn::testing {

constexpr char kMarksKey[] = "Software\\Dellwyn Tests\\Components";

// Writes value `name` = `text` under kMarksKey (creating it).
inline void LeaveMark(const char* name, const std::string& text) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kMarksKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

// The module's own path and the current directory, as the marks record them.
inline std::string ModulePath(HMODULE module) {
  std::vector<char> path(32768);
  const DWORD length = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
  return std::string(path.data(), length);
}

inline std::string CurrentDirectoryText() {
  std::vector<char> path(32768);
  const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(path.size()), path.data());
  return std::string(path.data(), length < path.size() ? length : 0);
}

// Leaves "<who>" = what ran, "<who> path" and "<who> directory".
inline void LeaveMarks(const std::string& who, const std::string& what, HMODULE module) {
  LeaveMark(who.c_str(), what);
  LeaveMark((who + " path").c_str(), ModulePath(module));
  LeaveMark((who + " directory").c_str(), CurrentDirectoryText());
}

}  // namespace dellwyn::testing
