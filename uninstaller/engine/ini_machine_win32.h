// The INI restore's machine: the real files and the system's private-profile functions.
#pragma once

#include "ini_entries.h"

namespace dellwyn {

class Win32IniMachine : public IniMachine {
 public:
  bool FileExists(const std::string& path) override;
  bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::optional<std::string>& value) override;
};

}  // namespace dellwyn
