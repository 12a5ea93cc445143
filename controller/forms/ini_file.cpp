/*
 * Reads and writes values in a profile file at a fixed path through the Windows profile functions,
 * parses integers with korvel::ParseIntegerOr and throws IniFileError when a write fails.
 * ProgramSettingsPath derives the file name from the running program's own path.
 */
#include "ini_file.h"

#include <windows.h>

#include "integer_text.h"

namespace forms {

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  std::string value(2048, '\0');
  const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), &value[0],
                                                static_cast<DWORD>(value.size()), path_.c_str());
  // The returned length excludes the terminator, so values over 2047 characters come back cut.
  value.resize(length);
  return value;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  return korvel::ParseIntegerOr(ReadString(section, key, ""), fallback);
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) const {
  if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str())) {
    throw IniFileError("Unable to write to " + path_);
  }
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) const {
  WriteString(section, key, std::to_string(value));
}

std::string ProgramSettingsPath() {
  std::string path(MAX_PATH, '\0');
  DWORD length = 0;
  for (;;) {
    length = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the path was cut, so the buffer doubles and the call
    // repeats: 260, 520, 1040.
    if (length < path.size()) break;
    path.resize(path.size() * 2);
  }
  path.resize(length);
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.rfind('.');
  // Only a dot after the last separator counts: "C:\a.b\prog" becomes "C:\a.b\prog.INI".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + ".INI";
}

}  // namespace forms
