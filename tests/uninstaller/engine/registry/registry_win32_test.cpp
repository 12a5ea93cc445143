// The registry operations against the real (Wine) registry, inside a key the test owns, with
// canaries beside everything that is removed.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scripted_questions.h"
#include "engine/registry/core/registry_data.h"
#include "engine/registry/registry_machine_win32.h"
#include "engine/registry/core/registry_operations.h"
#include "scratch_registry_win32.h"
#include "engine/registry/core/shared_files.h"
#include "engine/system/system_lead_bytes_win32.h"

namespace dellwyn {
namespace {

using namespace std::string_literals;
using testing::MakeRealValue;
using testing::ReadRealValue;
using testing::RealKeyExists;

class RealRegistry : public ::testing::Test {
 protected:
  // Fails the test if the confined machine noted any refused attempt, so each test also shows that
  // no call reached for a key it must not touch.
  void TearDown() override { EXPECT_EQ(std::vector<std::string>{}, machine.refused()); }
  testing::ScratchKey scratch;
  // Built from scratch, so it relies on scratch being declared above it; members are destroyed in
  // reverse order, so the machine goes before the scratch key.
  testing::ScratchRegistryMachine machine{scratch};
};

TEST_F(RealRegistry, WriteRegValueWritesEveryTypeAsTheLogGivesIt) {
  struct Case {
    std::uint32_t logType;
    std::vector<std::string> data;
    DWORD type;
    std::string bytes;
  };
  // Log types 0 to 4 become REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD and REG_BINARY. Each
  // string gains a terminating zero, and a multi-string gains one after each part plus a final
  // one. "-2" becomes the four little-endian bytes of its two's complement. Binary text is read as
  // hex pairs past spaces and commas, with an odd last digit dropped, so "ABC" gives the single
  // byte AB.
  const Case cases[] = {
      {0, {"C:\\APP"}, REG_SZ, "C:\\APP\0"s},
      {1, {"%windir%\\APP"}, REG_EXPAND_SZ, "%windir%\\APP\0"s},
      {2, {"one", "two"}, REG_MULTI_SZ, "one\0two\0\0"s},
      {3, {"-2"}, REG_DWORD, "\xfe\xff\xff\xff"s},
      {4, {"0A 1b,FF"}, REG_BINARY, "\x0a\x1b\xff"s},
      {4, {"ABC"}, REG_BINARY, "\xab"s},
  };
  // Neither level exists beforehand, so kCreateKey must create both before the first value lands.
  const std::string key = scratch / "Written\\Deeper";
  for (const Case& c : cases) {
    // A distinct value name per case keeps a later write from hiding what an earlier case wrote.
    const std::string name = "type " + std::to_string(c.logType) + " " + c.data[0];
    WriteRegValue(machine, kCurrentUser, c.logType, key, name, c.data, kCreateKey);
    EXPECT_EQ((RegistryValue{c.type, c.bytes}), ReadRealValue(HKEY_CURRENT_USER, key, name)) << name;
  }
}

TEST_F(RealRegistry, WriteRegValueLeavesAMissingKeyMissingUnlessAsked) {
  // With kExistingKeyOnly the write finds no key and creates none.
  WriteRegValue(machine, kCurrentUser, kRegString, scratch / "Missing", "v", {"x"}, kExistingKeyOnly);
  EXPECT_FALSE(RealKeyExists(HKEY_CURRENT_USER, scratch / "Missing"));
  MakeRealValue(HKEY_CURRENT_USER, scratch / "Present", "v", REG_SZ, "old"s);
  // An existing key still takes the write, and "new" replaces "old".
  WriteRegValue(machine, kCurrentUser, kRegString, scratch / "Present", "v", {"new"}, kExistingKeyOnly);
  EXPECT_EQ((RegistryValue{REG_SZ, "new\0"s}), ReadRealValue(HKEY_CURRENT_USER, scratch / "Present", "v"));
}

// A change the registry refuses leaves the registry's own error where the action log looks
// for the reason, not whatever an earlier call left there.
TEST_F(RealRegistry, ARefusedChangeLeavesTheRegistrysReason) {
  MakeRealValue(HKEY_CURRENT_USER, scratch / "Present", "v", REG_SZ, "old"s);
  const RegistryValue value{REG_SZ, "x\0"s};
  struct Case {
    const char* what;
    std::function<bool()> change;
  };
  const Case cases[] = {
      {"a value written into a missing key",
       [&] { return machine.SetValue(kCurrentUser, scratch / "Missing", "v", value, false); }},
      {"a missing value deleted", [&] { return machine.DeleteValue(kCurrentUser, scratch / "Present", "none"); }},
      {"a value deleted from a missing key", [&] { return machine.DeleteValue(kCurrentUser, scratch / "Missing", "v"); }},
      {"a missing key deleted", [&] { return machine.DeleteKey(kCurrentUser, scratch / "Missing"); }},
  };
  for (const Case& c : cases) {
    // An arbitrary last error is planted first, so a failing call that sets no error of its own
    // cannot pass on a value left by the previous case.
    SetLastError(0xFFFFFFFFu);
    EXPECT_FALSE(c.change()) << c.what;
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError()) << c.what;
  }
}

TEST_F(RealRegistry, ACreatedValueGoesWithItsEmptiedParentsUpToTheFirstNonEmptyOne) {
  // Vendor holds a value of its own, so it is the first non-empty parent and the point where
  // removal must stop.
  MakeRealValue(HKEY_CURRENT_USER, scratch / "Vendor", "Canary", REG_SZ, "stays\0"s);
  MakeRealValue(HKEY_CURRENT_USER, scratch / "Vendor\\App\\Deep\\Deeper", "Path", REG_SZ, "C:\\APP"s);
  RegValueItem item;
  item.key = scratch / "Vendor\\App\\Deep\\Deeper";
  item.valueName = "Path";
  item.root = kCurrentUser;
  // Removing Path empties Deeper, which then goes, which empties Deep and then App in turn.
  RemoveCreatedRegValue(machine, item, SystemLeadBytes());
  EXPECT_FALSE(RealKeyExists(HKEY_CURRENT_USER, scratch / "Vendor\\App"));
  EXPECT_EQ((RegistryValue{REG_SZ, "stays\0"s}), ReadRealValue(HKEY_CURRENT_USER, scratch / "Vendor", "Canary"));
}

TEST_F(RealRegistry, DeleteRegTreeTakesADeepTreeAndLeavesItsNeighbour) {
  std::string deep = scratch / "Tree";
  // Twelve nested levels, each with a value and a Side subkey, so the delete must recurse through
  // keys holding both values and subkeys at every depth.
  for (int level = 0; level < 12; ++level) {
    deep += "\\Level " + std::to_string(level);
    MakeRealValue(HKEY_CURRENT_USER, deep, "v", REG_DWORD, "\1\0\0\0"s);
    MakeRealValue(HKEY_CURRENT_USER, deep + "\\Side", "", REG_SZ, "x"s);
  }
  // "Tree Canary" begins with "Tree", so a delete that matched by prefix rather than by whole key
  // name would take it too.
  MakeRealValue(HKEY_CURRENT_USER, scratch / "Tree Canary", "Canary", REG_SZ, "stays\0"s);
  DeleteRegTree(machine, scratch / "Tree", kCurrentUser, SystemLeadBytes());
  EXPECT_FALSE(RealKeyExists(HKEY_CURRENT_USER, scratch / "Tree"));
  EXPECT_EQ((RegistryValue{REG_SZ, "stays\0"s}), ReadRealValue(HKEY_CURRENT_USER, scratch / "Tree Canary", "Canary"));
}

TEST_F(RealRegistry, DeleteRegTreeRefusesTheSharedKeys) {
  // The confined machine would note any attempt on these; none may be made.
  for (const char* key : {"", "Software", "software\\", "Software\\Microsoft\\Windows\\CurrentVersion"}) {
    // The empty key, Software in two spellings (one with a trailing backslash) and CurrentVersion
    // are all shared, so each call must stop before asking the machine for anything.
    DeleteRegTree(machine, key, kCurrentUser, SystemLeadBytes());
  }
  EXPECT_TRUE(RealKeyExists(HKEY_CURRENT_USER, "Software"));
}

TEST_F(RealRegistry, SharedCountsAreReadFromTextNumberAndFourBinaryBytes) {
  SharedFileRules rules;
  StandingAnswers answers;
  ScriptedQuestions question;
  struct Case {
    DWORD type;
    std::string data;
    std::uint32_t counts;
    int result;
    RegistryValue after;
  };
  // Stands for what the read gives back once the value has been deleted, with type 0 and this
  // marker data.
  const RegistryValue gone{0, "missing"};
  // REG_SZ "3" less 2 is written back as DWORD 1, DWORD 4 less 1 as 3, and four binary bytes of 2
  // less 1 as 1. Three binary bytes are no count, so the file is not shared and the value stays as
  // it was. DWORD 1 less 1 reaches zero, which asks, and the count is deleted.
  const Case cases[] = {
      {REG_SZ, "3\0"s, 2, kKeepSharedFile, DwordValue(1)},
      {REG_DWORD, "\x04\0\0\0"s, 1, kKeepSharedFile, DwordValue(3)},
      {REG_BINARY, "\x02\0\0\0"s, 1, kKeepSharedFile, DwordValue(1)},
      {REG_BINARY, "\x02\0\0"s, 1, kNotShared, {REG_BINARY, "\x02\0\0"s}},
      {REG_DWORD, "\x01\0\0\0"s, 1, kKeepSharedFile, gone},
  };
  // Every case writes the same value name, so each MakeRealValue replaces the value the previous
  // case left.
  const std::string file = "C:\\WINDOWS\\SYSTEM\\DELLWYN TEST SHARED.DLL";
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " size " + std::to_string(c.data.size()));
    MakeRealValue(HKEY_CURRENT_USER, machine.SharedDllsKey(), file, c.type, c.data);
    EXPECT_EQ(c.result, ReleaseSharedFile(machine, question, rules, answers, file, c.counts));
    EXPECT_EQ(c.after, ReadRealValue(HKEY_CURRENT_USER, machine.SharedDllsKey(), file));
  }
  // Only the count that fell to zero asked, and the answer "keep" kept the file.
  EXPECT_EQ(1u, question.asked.size());
}

// The names of a key's values, read in one pass, are every plain name it holds, long or short;
// a name in other characters is told of, not given.
TEST_F(RealRegistry, AKeysPlainValueNamesAreReadWhole) {
  // The default value's empty name, a one-letter name and a 300-character one.
  const std::vector<std::string> plain = {"", "A", std::string(300, 'L')};
  // The second round keeps the plain values (rewritten) and adds one name with a byte beyond
  // ASCII.
  for (const bool other : {false, true}) {
    for (const std::string& name : plain) MakeRealValue(HKEY_CURRENT_USER, scratch.path(), name, REG_DWORD, "\x01\0\0\0"s);
    if (other) MakeRealValue(HKEY_CURRENT_USER, scratch.path(), "C:\\\xC4PP\\SHARED.DLL", REG_DWORD, "\x01\0\0\0"s);
    // The unconfined machine opens the scratch key itself, since the values sit directly in it.
    Win32RegistryMachine real;
    const std::unique_ptr<OpenedKey> key = real.OpenForReading(kCurrentUser, scratch.path());
    ASSERT_TRUE(key);
    // ValueCount includes the name of other characters, while ReadPlainValueNames leaves it out
    // and only raises otherNames.
    EXPECT_EQ(std::optional<std::uint32_t>(plain.size() + (other ? 1 : 0)), key->ValueCount());
    std::optional<PlainValueNames> read = key->ReadPlainValueNames();
    ASSERT_TRUE(read);
    // Both lists are sorted because the registry's enumeration order is not what is being tested.
    std::sort(read->names.begin(), read->names.end());
    std::vector<std::string> expected = plain;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, read->names);
    EXPECT_EQ(other, read->otherNames);
  }
}

}  // namespace
}  // namespace dellwyn
