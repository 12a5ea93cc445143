// INI entries put back as they were before the installation, or before the latest one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fake_ini_machine.h"
#include "ini_entries.h"

namespace dellwyn {
namespace {

TEST(RestoreIniEntry, WritesTheOldValueOrDeletesTheEntry) {
  struct Case {
    std::string original;
    std::string latestOld;
    bool rollback;
    std::string write;
  };
  // Without rollback the original value is written back, and with rollback the latest old value
  // is. An empty chosen value deletes the entry instead: the third case deletes on its empty
  // original, and the fourth deletes on its empty latest old value even though the original is
  // "before".
  const Case cases[] = {
      {"before", "latest", false, "C:\\APP.INI [Main] Path=before"},
      {"before", "latest", true, "C:\\APP.INI [Main] Path=latest"},
      {"", "latest", false, "C:\\APP.INI [Main] Path deleted"},
      {"before", "", true, "C:\\APP.INI [Main] Path deleted"},
  };
  for (const Case& c : cases) {
    // A fresh machine for each case keeps one case's writes out of the next. Listing the file in
    // `existing` makes it count as present.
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
  // `existing` stays empty, so the file counts as missing and not even the original value is
  // written.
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
