// INI entries put back through the system's private-profile functions, in a scratch file
// with a canary entry beside the restored ones.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "ini_entries.h"
#include "ini_machine_win32.h"
#include "scratch_directory_win32.h"

namespace dellwyn {
namespace {

std::string Entry(const std::string& file, const std::string& key) {
  char buffer[256];
  GetPrivateProfileStringA("Main", key.c_str(), "<none>", buffer, sizeof buffer, file.c_str());
  return buffer;
}

// The file's access list, as the system gives it.
std::string AccessList(const std::string& file) {
  DWORD needed = 0;
  GetFileSecurityA(file.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  std::string descriptor(needed, '\0');
  if (needed == 0 || !GetFileSecurityA(file.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed)) {
    return "(none)";
  }
  return descriptor;
}

// The file's number on its volume: a file that its copy replaced has another one.
std::uint64_t FileNumber(const std::string& file) {
  const HANDLE handle = CreateFileA(file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &information);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return known ? (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow : 0;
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
  for (const char* key : {"Restored", "RolledBack", "Deleted", "Canary"}) {
    WritePrivateProfileStringA("Main", key, "installed", file.c_str());
  }
  const std::string accessList = AccessList(file);
  const std::uint64_t number = FileNumber(file);
  Win32IniMachine machine;
  RestoreIniEntry(machine, Item(file, "Restored", "before", "latest"), false);
  // Its copy was made while the file still stood, so it has another number; after a second
  // replacement the system may give the first number out again.
  EXPECT_NE(number, FileNumber(file)) << "written in place, not replaced by its copy";
  RestoreIniEntry(machine, Item(file, "RolledBack", "before", "latest"), true);
  RestoreIniEntry(machine, Item(file, "Deleted", "", "latest"), false);
  EXPECT_EQ("before", Entry(file, "Restored"));
  EXPECT_EQ("latest", Entry(file, "RolledBack"));
  EXPECT_EQ("<none>", Entry(file, "Deleted"));
  EXPECT_EQ("installed", Entry(file, "Canary"));
  // Each change went through a copy that replaced the file: none is left, and the file keeps
  // its access list.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((file + ".~dellwyn").c_str()));
  EXPECT_EQ(accessList, AccessList(file));

  const std::string gone = scratch / "GONE.INI";
  RestoreIniEntry(machine, Item(gone, "Restored", "before", "latest"), false);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(gone.c_str()));
}

TEST(RealIniEntries, ACopyLeftByAStoppedRunGivesWayAndTheOtherEntriesStay) {
  testing::ScratchDirectory scratch;
  const std::string file = scratch / "APP.INI";
  WritePrivateProfileStringA("Main", "Restored", "installed", file.c_str());
  WritePrivateProfileStringA("Main", "Canary", "stays", file.c_str());
  // What a run stopped half way through its copy leaves beside the file.
  const std::string leftover = file + ".~dellwyn";
  const HANDLE cut = CreateFileA(leftover.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, cut);
  DWORD written = 0;
  WriteFile(cut, "[Main]\r\nRest", 12, &written, nullptr);
  CloseHandle(cut);

  Win32IniMachine machine;
  RestoreIniEntry(machine, Item(file, "Restored", "before", "latest"), false);
  EXPECT_EQ("before", Entry(file, "Restored"));
  EXPECT_EQ("stays", Entry(file, "Canary"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(leftover.c_str()));
}

}  // namespace
}  // namespace dellwyn
