// INI entries put back as they were before the installation, or before the latest one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fake_ini_machine.h"
#include "engine/ini_files/core/ini_entries.h"
#include "restore_one_ini_entry.h"

namespace dellwyn {
namespace {

// A rollback writes latestOldValue; otherwise originalValue is written. If the chosen value is
// empty, the entry is deleted instead. In the last row, rollback picks the empty latestOld, so the
// entry is deleted even though an original exists. Each case gets a new machine in which the file
// exists.
TEST(IniRestore, WritesTheOldValueOrDeletesTheEntry) {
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
    FakeIniMachine machine;
    machine.existing = {"C:\\APP.INI"};
    IniEntryItem entry;
    entry.file = "C:\\APP.INI";
    entry.section = "Main";
    entry.key = "Path";
    entry.originalValue = c.original;
    entry.latestOldValue = c.latestOld;
    RestoreOneIniEntry(machine, entry, c.rollback);
    EXPECT_EQ(std::vector<std::string>{c.write}, machine.writes);
  }
}

// existing is left empty, so the file counts as missing and nothing may be written.
TEST(IniRestore, AMissingFileIsNotMadeAgain) {
  FakeIniMachine machine;
  IniEntryItem entry;
  entry.file = "C:\\GONE.INI";
  entry.section = "Main";
  entry.key = "Path";
  entry.originalValue = "before";
  RestoreOneIniEntry(machine, entry, false);
  EXPECT_TRUE(machine.writes.empty());
}

// The entries of one file that follow one another reach the machine together, in order; a
// file that no longer exists gets none.
TEST(IniRestore, WritesTheEntriesOfOneFileTogether) {
  // The override records each call as the file followed by its keys. It then passes the call on to
  // the base class, so writes still collects every entry.
  struct BatchingMachine : FakeIniMachine {
    std::vector<std::string> batches;  // "FILE: KEY KEY ..."
    std::vector<bool> WriteIniEntries(const std::string& file, const std::vector<IniWrite>& writes) override {
      std::string batch = file + ":";
      for (const IniWrite& write : writes) batch += " " + write.key;
      batches.push_back(batch);
      return FakeIniMachine::WriteIniEntries(file, writes);
    }
  } machine;
  machine.existing = {"C:\\A.INI", "C:\\B.INI"};
  const auto entry = [](const std::string& file, const std::string& key) {
    IniEntryItem item;
    item.file = file;
    item.section = "Main";
    item.key = key;
    item.originalValue = "old";
    return item;
  };
  IniRestore restore(machine, false);
  // The entry for "c:\a.ini" joins the open A.INI batch despite its small letters. GONE.INI is not
  // in existing and gets no batch. The last A.INI entry comes after B.INI, so it opens a new batch
  // rather than joining the first one.
  for (const IniEntryItem& item : {entry("C:\\A.INI", "One"), entry("c:\\a.ini", "Two"), entry("C:\\GONE.INI", "Lost"),
                                   entry("C:\\B.INI", "Three"), entry("C:\\A.INI", "Four")}) {
    restore.Add(item);
  }
  // The last file's entries wait for the flush.
  EXPECT_EQ(std::vector<std::string>({"C:\\A.INI: One Two", "C:\\B.INI: Three"}), machine.batches);
  // Flush sends the waiting batch, which is Four alone.
  restore.Flush();
  EXPECT_EQ(std::vector<std::string>({"C:\\A.INI: One Two", "C:\\B.INI: Three", "C:\\A.INI: Four"}), machine.batches);
  // A second Flush finds nothing waiting. The four writes are One, Two, Three and Four; Lost is
  // never written.
  restore.Flush();
  EXPECT_EQ(4u, machine.writes.size());
}

}  // namespace
}  // namespace dellwyn
