// INI entries put back as they were before the installation, or before the latest one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ini_entries.h"

namespace dellwyn {
namespace {

class RecordingIniMachine : public IniMachine {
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

TEST(RestoreIniEntry, WritesTheOldValueOrDeletesTheEntry) {
  struct Case {
    std::string original;
    std::string latestOld;
    bool rollback;
    std::string write;
  };
  const Case cases[] = {
      {"before", "latest", false, "C:\\APP.INI [Main] Path=before"},
      {"before", "latest", true, "C:\\APP.INI [Main] Path=latest"},
      {"", "latest", false, "C:\\APP.INI [Main] Path deleted"},
      {"before", "", true, "C:\\APP.INI [Main] Path deleted"},
  };
  for (const Case& c : cases) {
    RecordingIniMachine machine;
    machine.existing = {"C:\\APP.INI"};
    IniEntryItem entry;
    entry.file = "C:\\APP.INI";
    entry.section = "Main";
    entry.key = "Path";
    entry.originalValue = c.original;
    entry.latestOldValue = c.latestOld;
    RestoreIniEntry(machine, entry, c.rollback);
    EXPECT_EQ(std::vector<std::string>{c.write}, machine.writes);
  }
}

TEST(RestoreIniEntry, AMissingFileIsNotMadeAgain) {
  RecordingIniMachine machine;
  IniEntryItem entry;
  entry.file = "C:\\GONE.INI";
  entry.section = "Main";
  entry.key = "Path";
  entry.originalValue = "before";
  RestoreIniEntry(machine, entry, false);
  EXPECT_TRUE(machine.writes.empty());
}

}  // namespace
}  // namespace dellwyn
