// INI files fake for the restore of INI entries: which files exist, and every write asked
// for, in order.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ini_files/core/ini_entries.h"

namespace dellwyn {

class FakeIniMachine : public IniMachine {
 public:
  std::set<std::string> existing;
  std::vector<std::string> writes;  // "file [section] key=value", "file [section] key deleted"

  bool FileExists(const std::string& path) override { return existing.count(path) > 0; }
  bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::optional<std::string>& value) override {
    writes.push_back(file + " [" + section + "] " + key + (value ? "=" + *value : " deleted"));
    return true;
  }
};

}  // namespace dellwyn
