#include "ini_machine_win32.h"

#include <windows.h>

#include "path_helpers_win32.h"

namespace dellwyn {

bool Win32IniMachine::FileExists(const std::string& path) { return dellwyn::FileExists(path); }

bool Win32IniMachine::WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                                    const std::optional<std::string>& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value ? value->c_str() : nullptr, file.c_str()) !=
         FALSE;
}

}  // namespace dellwyn
