// The INI restore's machine: the real files and the system's private-profile functions, used
// on a copy of the file (in the run's staging folder) that then replaces it.
#pragma once

#include "ini_entries.h"
#include "staging_area_win32.h"

namespace dellwyn {

class Win32IniMachine : public IniMachine {
 public:
  bool FileExists(const std::string& path) override;
  bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::optional<std::string>& value) override;
  std::vector<bool> WriteIniEntries(const std::string& file, const std::vector<IniWrite>& writes) override;

 private:
  // Where the copies that replace INI files are written.
  StagingArea staging_;
};

}  // namespace dellwyn
