// The INI restore's machine: the real files and the system's private-profile functions, used
// on a copy of the file that then replaces it.
#pragma once

#include "ini_entries.h"

namespace dellwyn {

class Win32IniMachine : public IniMachine {
 public:
  bool FileExists(const std::string& path) override;
  bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::optional<std::string>& value) override;
  std::vector<bool> WriteIniEntries(const std::string& file, const std::vector<IniWrite>& writes) override;
};

}  // namespace dellwyn
