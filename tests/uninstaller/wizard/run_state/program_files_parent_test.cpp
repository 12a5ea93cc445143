// ReadProgramFilesParent against the registry. The machine's own key stays untouched:
// HKEY_LOCAL_MACHINE is redirected for this process to a scratch key of the current user.
#include <windows.h>

#include <shlwapi.h>

#include <gtest/gtest.h>

#include <string>

#include "wizard/startup/core/run_state.h"
#include "wizard/startup/run_state_win32.h"

namespace dellwyn {
namespace {

// Path of the Windows version key. It is opened relative to the redirected HKEY_LOCAL_MACHINE, so
// it lands inside the scratch key.
const char kVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// No redirection here: this reads the real machine value and expects the environment's Program
// Files directory to sit directly under C:.
TEST(ReadProgramFilesParentTest, TheMachinesProgramFilesDirectoryIsOnDriveC) {
  RunFacts facts;
  ReadProgramFilesParent(facts);
  EXPECT_EQ(facts.programFilesParent, "C:");
}

class RedirectedMachineKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id makes the scratch key unique, so test processes running at the same time do
    // not write into each other's key.
    redirectName_ = "Software\\Dellwyn Tests\\Machine " + std::to_string(GetCurrentProcessId());
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, redirectName_.c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &redirect_, nullptr),
              ERROR_SUCCESS);
    // From here on, every HKEY_LOCAL_MACHINE access in this process reads redirect_. That is how
    // ReadProgramFilesParent sees the values the test writes.
    ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, redirect_), ERROR_SUCCESS);
  }

  void TearDown() override {
    // The override is lifted before the scratch key is deleted, so later tests read the real
    // machine key again. SHDeleteEmptyKeyA removes the shared parent only once no other process's
    // key remains under it.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (redirect_) RegCloseKey(redirect_);
    SHDeleteKeyA(HKEY_CURRENT_USER, redirectName_.c_str());
    SHDeleteEmptyKeyA(HKEY_CURRENT_USER, "Software\\Dellwyn Tests");
  }

  // Writes the value "ProgramFilesDir" under the redirected machine key.
  void SetProgramFilesDir(DWORD type, const std::string& bytes) {
    // The bytes and the type are written exactly as given. This lets cases store values with or
    // without a terminating zero, or with a non-string type.
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(redirect_, kVersionKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(
        RegSetValueExA(key, "ProgramFilesDir", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size())),
        ERROR_SUCCESS);
    RegCloseKey(key);
  }

  std::string redirectName_;
  HKEY redirect_ = nullptr;
  RunFacts facts_;
};

// Each value is cut at its last backslash. For example, "D:\Apps\Program Files" gives "D:\Apps". A
// value stored without its zero is still read. With an embedded zero, only the part before the
// first zero counts, so "G:\First" gives "G:". A 300-character directory is kept whole. A value
// with no backslash, or of a non-string type, gives "".
TEST_F(RedirectedMachineKeyTest, ValueCutAtItsLastBackslash) {
  const std::string longDirectory = "C:\\" + std::string(300, 'a');
  const struct {
    DWORD type;
    std::string bytes;
    std::string parent;
  } cases[] = {
      {REG_SZ, std::string("C:\\Program Files\0", 17), "C:"},
      {REG_SZ, std::string("D:\\Apps\\Program Files\0", 23), "D:\\Apps"},
      {REG_EXPAND_SZ, std::string("E:\\Programs\0", 12), "E:"},
      {REG_SZ, "F:\\Stored Without Its Zero", "F:"},
      {REG_SZ, std::string("G:\\First\0H:\\Second\\x\0", 22), "G:"},
      {REG_SZ, longDirectory + "\\Program Files", longDirectory},
      {REG_SZ, std::string("NoBackslash\0", 12), ""},
      {REG_DWORD, std::string("\x01\x02\x5C\x00", 4), ""},
  };
  for (const auto& c : cases) {
    SetProgramFilesDir(c.type, c.bytes);
    // The field is preset for every case, so a case expecting "" proves the function overwrites
    // rather than leaves the old value.
    facts_.programFilesParent = "left over";
    ReadProgramFilesParent(facts_);
    EXPECT_EQ(facts_.programFilesParent, c.parent) << c.bytes;
  }
}

// The fixture's redirected key starts empty, so the Version key does not exist yet.
TEST_F(RedirectedMachineKeyTest, EmptyWhenTheValueIsMissing) {
  facts_.programFilesParent = "left over";
  ReadProgramFilesParent(facts_);
  EXPECT_EQ(facts_.programFilesParent, "") << "no key";

  HKEY key;
  ASSERT_EQ(
      RegCreateKeyExA(redirect_, kVersionKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  // A value under a different name does not count: only "ProgramFilesDir" is read.
  RegSetValueExA(key, "ProgramFilesPath", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\x"), 5);
  RegCloseKey(key);
  facts_.programFilesParent = "left over";
  ReadProgramFilesParent(facts_);
  EXPECT_EQ(facts_.programFilesParent, "") << "key without the value";
}

}  // namespace
}  // namespace dellwyn
