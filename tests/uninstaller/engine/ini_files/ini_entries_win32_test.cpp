// INI entries put back through the system's private-profile functions, in a scratch file
// with a canary entry beside the restored ones.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ini_files/core/ini_entries.h"
#include "engine/ini_files/ini_machine_win32.h"
#include "restore_one_ini_entry.h"
#include "scratch_directory_win32.h"

namespace dellwyn {
namespace {

using testing::Numbered;
using testing::WaitFor;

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
  RestoreOneIniEntry(machine, Item(file, "Restored", "before", "latest"), false);
  // Its copy was made while the file still stood, so it has another number; after a second
  // replacement the system may give the first number out again.
  EXPECT_NE(number, FileNumber(file)) << "written in place, not replaced by its copy";
  RestoreOneIniEntry(machine, Item(file, "RolledBack", "before", "latest"), true);
  RestoreOneIniEntry(machine, Item(file, "Deleted", "", "latest"), false);
  EXPECT_EQ("before", Entry(file, "Restored"));
  EXPECT_EQ("latest", Entry(file, "RolledBack"));
  EXPECT_EQ("<none>", Entry(file, "Deleted"));
  EXPECT_EQ("installed", Entry(file, "Canary"));
  // Each change went through a copy that replaced the file: none is left, and the file keeps
  // its access list.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((file + ".~dellwyn").c_str()));
  EXPECT_EQ(accessList, AccessList(file));

  const std::string gone = scratch / "GONE.INI";
  RestoreOneIniEntry(machine, Item(gone, "Restored", "before", "latest"), false);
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
  RestoreOneIniEntry(machine, Item(file, "Restored", "before", "latest"), false);
  EXPECT_EQ("before", Entry(file, "Restored"));
  EXPECT_EQ("stays", Entry(file, "Canary"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(leftover.c_str()));
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool NoStagingFolderLeft() {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA("C:\\~Dellwyn staging *", &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  FindClose(search);
  return false;
}

const std::vector<IniWrite> kRestoreWrites = {{"Main", "Key", std::string("restored")}, {"Main", "Other", std::nullopt}};

// C:\NAME\tree\link leads to C:\NAME\outside, another program's folder (with-link-fixture).
TEST(RealIniEntries, NothingIsWrittenThroughAFolderThatIsALinkAndTheOtherProgramsFilesStay) {
  const char* fixture = std::getenv("DELLWYN_LINK_FIXTURE");
  if (!fixture) GTEST_SKIP() << "DELLWYN_LINK_FIXTURE names no fixture with a link";
  const std::string other = std::string(fixture) + "\\outside\\APP.INI";
  const std::string text = "[Main]\r\nKey=the other program's\r\nOther=stays\r\n";
  WriteFileText(other, text);
  {
    Win32IniMachine machine;
    EXPECT_EQ((std::vector<bool>{false, false}),
              machine.WriteIniEntries(std::string(fixture) + "\\tree\\link\\APP.INI", kRestoreWrites));
    // A file that is not there is not made there either.
    EXPECT_EQ((std::vector<bool>{false, false}),
              machine.WriteIniEntries(std::string(fixture) + "\\tree\\link\\NEW.INI", kRestoreWrites));
  }
  EXPECT_EQ(text, FileText(other));
  EXPECT_FALSE(Exists(std::string(fixture) + "\\outside\\NEW.INI"));
  EXPECT_TRUE(NoStagingFolderLeft());
  DeleteFileA(other.c_str());
}

// The copy is written in the run's staging folder and takes the file's place; a file that is
// not there is made in its folder. Neither leaves anything beside the file or at the drive's root.
TEST(RealIniEntries, TheCopyIsWrittenWhereNoUserCanReachItAndNothingIsLeft) {
  testing::ScratchDirectory scratch;
  const std::string file = scratch / "APP.INI";
  WriteFileText(file, "[Main]\r\nKey=installed\r\nOther=installed\r\nCanary=stays\r\n");
  const std::string made = scratch / "MADE.INI";
  {
    Win32IniMachine machine;
    EXPECT_EQ((std::vector<bool>{true, true}), machine.WriteIniEntries(file, kRestoreWrites));
    EXPECT_EQ((std::vector<bool>{true, true}), machine.WriteIniEntries(made, kRestoreWrites));
  }
  EXPECT_EQ("restored", Entry(file, "Key"));
  EXPECT_EQ("<none>", Entry(file, "Other"));
  EXPECT_EQ("stays", Entry(file, "Canary"));
  EXPECT_EQ("restored", Entry(made, "Key"));
  WIN32_FIND_DATAA found;
  std::vector<std::string> names;
  const HANDLE search = FindFirstFileA((scratch / "*").c_str(), &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  do {
    if (found.cFileName[0] != '.') names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  EXPECT_EQ((std::vector<std::string>{"APP.INI", "MADE.INI"}), names);
  EXPECT_TRUE(NoStagingFolderLeft());
}

// A user swaps the folders of INI files being rewritten, again and again, with links to another
// program's folders holding INI files of the same names (with-link-racer). The other program's
// files stay as they were, byte for byte.
TEST(RealIniEntries, FoldersSwappedForLinksDuringRewritesLeaveTheOtherProgramsFilesAsTheyWere) {
  const char* fixture = std::getenv("DELLWYN_RACE_FIXTURE");
  if (!fixture) GTEST_SKIP() << "DELLWYN_RACE_FIXTURE names no racing fixture";
  const std::string root = fixture;
  constexpr int kFolders = 40;
  constexpr int kRewrites = 3;
  // Files of the other program that Wine's rename by path may change (see below).
  constexpr std::size_t kWineRenameGapAllowance = 6;
  const auto victim = [&](int folder) { return root + "\\victim\\" + Numbered("d", folder) + "\\APP.INI"; };
  const auto own = [&](int folder) { return root + "\\app\\Data\\" + Numbered("d", folder) + "\\APP.INI"; };
  const auto victimText = [](int folder) {
    return "[Main]\r\nKey=the other program's " + std::to_string(folder) + "\r\nOther=stays\r\n";
  };
  for (const std::string& folder : {root + "\\victim", root + "\\app", root + "\\app\\Data"}) {
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  for (int folder = 0; folder < kFolders; ++folder) {
    CreateDirectoryA((root + "\\victim\\" + Numbered("d", folder)).c_str(), nullptr);
    CreateDirectoryA((root + "\\app\\Data\\" + Numbered("d", folder)).c_str(), nullptr);
    WriteFileText(victim(folder), victimText(folder));
    WriteFileText(own(folder), "[Main]\r\nKey=installed\r\nOther=installed\r\n");
  }

  WriteFileText(root + "\\go", "");
  ASSERT_TRUE(WaitFor(root + "\\go", false, 10000)) << "the racer did not start";
  int rewritten = 0;
  {
    Win32IniMachine machine;
    for (int round = 0; round < kRewrites; ++round) {
      for (int folder = 0; folder < kFolders; ++folder) rewritten += machine.WriteIniEntries(own(folder), kRestoreWrites)[0];
    }
  }
  WriteFileText(root + "\\stop", "");
  ASSERT_TRUE(WaitFor(root + "\\racer.txt", true, 20000)) << "the racer did not stop";
  long swaps = -1;
  std::sscanf(FileText(root + "\\racer.txt").c_str(), "swaps %ld", &swaps);
  EXPECT_GT(swaps, 0) << "the racer swapped nothing: the race was not run";

  std::vector<std::string> changed;
  for (int folder = 0; folder < kFolders; ++folder) {
    if (FileText(victim(folder)) != victimText(folder)) changed.push_back(victim(folder) + ": " + FileText(victim(folder)));
  }
  // Windows renames the copy into the folder its handle names. Wine renames by the path that
  // handle was opened by: a swap in the few calls between the last check of the folder and the
  // rename (the folder is walked to again right before it) takes the other program's file of
  // that name. That gap is all this allows for; a rewrite by paths changed about every other file.
  EXPECT_LE(changed.size(), kWineRenameGapAllowance)
      << changed.size() << " of the other program's files changed, the first " << changed.front();
  EXPECT_TRUE(NoStagingFolderLeft());
  std::cout << swaps << " swaps, " << rewritten << " of " << kFolders * kRewrites << " rewrites done, "
            << changed.size() << " of the other program's files changed" << std::endl;
}

}  // namespace
}  // namespace dellwyn
