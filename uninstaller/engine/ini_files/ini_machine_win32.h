// The INI restore's machine: the real files. The new file is composed by WithIniWrites and
// written with checked writes to a copy (in the run's staging folder) that then replaces it;
// the sections the system keeps in the registry go through its private-profile functions.
#pragma once

#include "engine/ini_files/core/ini_entries.h"
#include "engine/files/staging_area_win32.h"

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
