// The Recycle Bin reached through the shell, under Wine, whose bin is the trash folder that the
// sealed prefix keeps inside its copy: files go where the bin takes them; where the user, a
// policy or the kind of path rules the bin out nothing is handed to the shell, which would
// delete it for good.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/file_machine_win32.h"
#include "scratch_directory_win32.h"

namespace dellwyn {
namespace {

using testing::IsDirectory;
using testing::MakeDirectory;
using testing::ScratchDirectory;

constexpr char kPolicyKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr char kBitBucketKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BitBucket";

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// One registry value of the shell's settings, there while the object lives.
class ShellSetting {
 public:
  ShellSetting(HKEY root, const std::string& key, const char* name, DWORD type, DWORD value)
      : root_(root), key_(key), name_(name) {
    HKEY opened = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                                             nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(opened, name, 0, type, reinterpret_cast<const BYTE*>(&value),
                                            sizeof value));
    RegCloseKey(opened);
  }
  ~ShellSetting() {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root_, key_.c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
    RegDeleteValueA(opened, name_);
    RegCloseKey(opened);
  }
  ShellSetting(const ShellSetting&) = delete;
  ShellSetting& operator=(const ShellSetting&) = delete;

 private:
  HKEY root_;
  std::string key_;
  const char* name_;
};

class RecycleBinWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirectory(folder);
    for (const char* name : {"notes.txt", "Read Only.txt", "canary.txt"}) {
      WriteText(folder + "\\" + name, std::string("kept by a person: ") + name);
    }
    SetFileAttributesA((folder + "\\Read Only.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  }

  // Both files are still there, as they were; so is the canary beside them.
  void ExpectAllThere() {
    for (const char* name : {"notes.txt", "Read Only.txt", "canary.txt"}) {
      EXPECT_EQ(std::string("kept by a person: ") + name, ReadText(folder + "\\" + name)) << name;
    }
  }

  ScratchDirectory scratch;
  const std::string folder = scratch / "Saved Games";
  const std::vector<std::string> names = {"notes.txt", "Read Only.txt"};
  Win32FileMachine machine;
};

TEST_F(RecycleBinWin32, FilesOfAFixedDriveGoToTheBinInOneOperation) {
  ASSERT_TRUE(machine.CanRecycle(folder));
  EXPECT_EQ((std::vector<bool>{true, true}), machine.Recycle(folder, names));
  EXPECT_FALSE(Exists(folder + "\\notes.txt"));
  EXPECT_FALSE(Exists(folder + "\\Read Only.txt"));
  EXPECT_EQ("kept by a person: canary.txt", ReadText(folder + "\\canary.txt"));
}

TEST_F(RecycleBinWin32, OnlyPlainFilesAreHandedToTheShell) {
  MakeDirectory(folder + "\\Sub");
  WriteText(folder + "\\Sub\\inner.txt", "inner");
  EXPECT_EQ((std::vector<bool>{false, false, true}), machine.Recycle(folder, {"Sub", "missing.txt", "notes.txt"}));
  EXPECT_TRUE(IsDirectory(folder + "\\Sub"));
  EXPECT_EQ("inner", ReadText(folder + "\\Sub\\inner.txt"));
  EXPECT_EQ("kept by a person: canary.txt", ReadText(folder + "\\canary.txt"));
}

TEST_F(RecycleBinWin32, WhereTheBinIsSwitchedOffNothingGoes) {
  const std::string drive = folder.substr(0, 1);
  const struct {
    const char* name;
    HKEY root;
    std::string key;
    const char* value;
    DWORD type;
  } settings[] = {
      {"the user's policy", HKEY_CURRENT_USER, kPolicyKey, "NoRecycleFiles", REG_DWORD},
      {"the machine's policy", HKEY_LOCAL_MACHINE, kPolicyKey, "NoRecycleFiles", REG_DWORD},
      {"the drive's own setting, written as older systems write it", HKEY_LOCAL_MACHINE,
       std::string(kBitBucketKey) + "\\" + drive, "NukeOnDelete", REG_BINARY},
  };
  for (const auto& setting : settings) {
    const ShellSetting off(setting.root, setting.key, setting.value, setting.type, 1);
    EXPECT_FALSE(machine.CanRecycle(folder)) << setting.name;
    EXPECT_EQ((std::vector<bool>{false, false}), machine.Recycle(folder, names)) << setting.name;
    ExpectAllThere();
  }
  {
    // One setting for every drive, when the machine says to use it.
    const ShellSetting global(HKEY_LOCAL_MACHINE, kBitBucketKey, "UseGlobalSettings", REG_DWORD, 1);
    const ShellSetting off(HKEY_LOCAL_MACHINE, kBitBucketKey, "NukeOnDelete", REG_DWORD, 1);
    EXPECT_EQ((std::vector<bool>{false, false}), machine.Recycle(folder, names));
    ExpectAllThere();
  }
  // And with every setting gone again, the bin takes them.
  EXPECT_EQ((std::vector<bool>{true, true}), machine.Recycle(folder, names));
}

// The bin keeps at most a share of the drive; the shell would delete a larger file for good.
TEST_F(RecycleBinWin32, AFileLargerThanTheBinMayHoldStays) {
  WriteText(folder + "\\empty.txt", "");
  {
    const ShellSetting none(HKEY_LOCAL_MACHINE, std::string(kBitBucketKey) + "\\" + folder.substr(0, 1), "Percent",
                            REG_DWORD, 0);
    EXPECT_TRUE(machine.CanRecycle(folder));
    EXPECT_EQ((std::vector<bool>{false, false, true}),
              machine.Recycle(folder, {"notes.txt", "Read Only.txt", "empty.txt"}));
    ExpectAllThere();
  }
  // A share of the drive that holds them.
  const ShellSetting some(HKEY_LOCAL_MACHINE, std::string(kBitBucketKey) + "\\" + folder.substr(0, 1), "Percent",
                          REG_DWORD, 10);
  EXPECT_EQ((std::vector<bool>{true, true}), machine.Recycle(folder, names));
}

TEST_F(RecycleBinWin32, ANetworkPathHasNoBin) {
  EXPECT_FALSE(machine.CanRecycle("\\\\server\\share\\Saved Games"));
  EXPECT_TRUE(machine.CanRecycle(folder));
}

}  // namespace
}  // namespace dellwyn
