// INI entries put back through the system's private-profile functions, in a scratch file
// with a canary entry beside the restored ones.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../paths/scratch_directory_win32.h"
#include "ini_entries.h"
#include "ini_machine_win32.h"

namespace dellwyn {
namespace {

std::string Entry(const std::string& file, const std::string& key) {
  char buffer[256];
  GetPrivateProfileStringA("Main", key.c_str(), "<none>", buffer, sizeof buffer, file.c_str());
  return buffer;
}

IniEntryItem Item(const std::string& file, const std::string& key, const std::string& original,
                  const std::string& latestOld) {
  IniEntryItem item;
  item.file = file;
  item.section = "Main";
  item.key = key;
  item.originalValue = original;
  item.latestOldValue = latestOld;
  return item;
}

TEST(RealIniEntries, AreWrittenBackOrDeletedAndTheFileIsNeverMade) {
  testing::ScratchDirectory scratch;
  const std::string file = scratch / "APP.INI";
  // All four keys start as "installed". Canary is never restored, so it shows that restoring one
  // key leaves its neighbours alone.
  for (const char* key : {"Restored", "RolledBack", "Deleted", "Canary"}) {
    WritePrivateProfileStringA("Main", key, "installed", file.c_str());
  }
  Win32IniMachine machine;
  RestoreIniEntry(machine, Item(file, "Restored", "before", "latest"), false);
  RestoreIniEntry(machine, Item(file, "RolledBack", "before", "latest"), true);
  RestoreIniEntry(machine, Item(file, "Deleted", "", "latest"), false);
  EXPECT_EQ("before", Entry(file, "Restored"));
  EXPECT_EQ("latest", Entry(file, "RolledBack"));
  EXPECT_EQ("<none>", Entry(file, "Deleted"));
  EXPECT_EQ("installed", Entry(file, "Canary"));

  // GONE.INI never existed. INVALID_FILE_ATTRIBUTES afterwards shows that restoring an entry did
  // not create the file.
  const std::string gone = scratch / "GONE.INI";
  RestoreIniEntry(machine, Item(gone, "Restored", "before", "latest"), false);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(gone.c_str()));
}

}  // namespace
}  // namespace dellwyn
