// Registry values written back, created values and keys removed with their emptied parents,
// whole trees removed, and the keys no removal may touch, against a registry in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run/core/action_journal.h"
#include "fake_registry_machine.h"
#include "engine/registry/core/registry_keys.h"
#include "engine/registry/core/registry_operations.h"

namespace dellwyn {
namespace {

using namespace std::string_literals;
using Keys = std::vector<std::string>;

// A one-letter, NUL-ended string, used wherever a key just has to hold something.
const RegistryValue kSomeText{kValueString, "x\0"s};

// With kExistingKeyOnly nothing is created for a missing key. With kCreateKey the key is made and
// "7" is written as the DWORD 07 00 00 00. The last write shows that kExistingKeyOnly does write
// to a key that exists, and that a value may change type from DWORD to binary.
TEST(WriteRegValue, CreatesTheKeyOnlyWhenAsked) {
  FakeRegistryMachine registry;
  WriteRegValue(registry, kCurrentUser, kRegDword, "Software\\Vendor\\App", "Count", {"7"}, kExistingKeyOnly);
  EXPECT_FALSE(registry.HasKey(kCurrentUser, "Software\\Vendor\\App"));

  WriteRegValue(registry, kCurrentUser, kRegDword, "Software\\Vendor\\App", "Count", {"7"}, kCreateKey);
  EXPECT_EQ((RegistryValue{kValueDword, "\x07\0\0\0"s}), registry.Value(kCurrentUser, "Software\\Vendor\\App", "Count"));

  WriteRegValue(registry, kCurrentUser, kRegBinary, "Software\\Vendor\\App", "Count", {"0A 1b,FF"}, kExistingKeyOnly);
  EXPECT_EQ((RegistryValue{kValueBinary, "\x0a\x1b\xff"s}), registry.Value(kCurrentUser, "Software\\Vendor\\App", "Count"));
}

// Type 9 leaves no trace in the changes at all. Root 7 reaches the machine as a set and fails
// there. Either way no key appears.
TEST(WriteRegValue, PassesOverUnknownRootsAndTypes) {
  FakeRegistryMachine registry;
  WriteRegValue(registry, kCurrentUser, 9, "Software\\App", "v", {"1"}, kCreateKey);
  WriteRegValue(registry, 7, kRegString, "Software\\App", "v", {"1"}, kCreateKey);
  EXPECT_FALSE(registry.HasKey(kCurrentUser, "Software\\App"));
  EXPECT_EQ((std::vector<std::string>{"set 7 Software\\App v (failed)"}), registry.changes);
}

class CreatedValueRemoval : public ::testing::Test {
 protected:
  // Builds the item from key, value name and root (the local machine unless given) and removes it
  // with a default LeadBytes.
  void Remove(const std::string& key, const std::string& name, std::uint32_t root = kLocalMachine) {
    RegValueItem item;
    item.key = key;
    item.valueName = name;
    item.root = root;
    RemoveCreatedRegValue(registry, item, LeadBytes());
  }
  FakeRegistryMachine registry;
};

// Once Path goes, Deeper, Deep and App are each left empty and removed in turn. Vendor stays
// because it holds Canary, and Software stays above it.
TEST_F(CreatedValueRemoval, TakesTheEmptiedParentsUpToTheFirstThatHoldsSomething) {
  registry.AddValue(kLocalMachine, "Software\\Vendor", "Canary", kSomeText);
  registry.AddValue(kLocalMachine, "Software\\Vendor\\App\\Deep\\Deeper", "Path", kSomeText);
  Remove("Software\\Vendor\\App\\Deep\\Deeper", "Path");
  EXPECT_EQ((Keys{"Software", "Software\\Vendor"}), registry.Keys(kLocalMachine));
  EXPECT_TRUE(registry.Value(kLocalMachine, "Software\\Vendor", "Canary"));
}

// Settings and then App are emptied and go. Vendor stops the walk because it still holds the
// sub-key Other.
TEST_F(CreatedValueRemoval, StopsAtAParentWithAnotherSubKey) {
  registry.AddValue(kLocalMachine, "Software\\Vendor\\App\\Settings", "Path", kSomeText);
  registry.AddKey(kLocalMachine, "Software\\Vendor\\Other");
  Remove("Software\\Vendor\\App\\Settings", "Path");
  EXPECT_EQ((Keys{"Software", "Software\\Vendor", "Software\\Vendor\\Other"}), registry.Keys(kLocalMachine));
}

// The default value, with an empty name, counts as a value and keeps the key.
TEST_F(CreatedValueRemoval, KeepsAKeyThatStillHoldsAValue) {
  registry.AddValue(kLocalMachine, "Software\\Vendor\\App", "Path", kSomeText);
  registry.AddValue(kLocalMachine, "Software\\Vendor\\App", "", kSomeText);
  Remove("Software\\Vendor\\App", "Path");
  EXPECT_TRUE(registry.HasKey(kLocalMachine, "Software\\Vendor\\App"));
  EXPECT_FALSE(registry.Value(kLocalMachine, "Software\\Vendor\\App", "Path"));
  EXPECT_TRUE(registry.Value(kLocalMachine, "Software\\Vendor\\App", ""));
}

// The key directly under the classes root holds only its default value. Removing that value leaves
// the key empty, so the key goes too and the root has no keys left.
TEST_F(CreatedValueRemoval, AnEmptyNameIsTheDefaultValue) {
  registry.AddValue(kClassesRoot, ".dwx", "", kSomeText);
  Remove(".dwx", "", kClassesRoot);
  EXPECT_EQ(Keys{}, registry.Keys(kClassesRoot));
}

// Not even a failed attempt is recorded, so the missing key is found before anything is changed.
TEST_F(CreatedValueRemoval, AMissingKeyChangesNothing) {
  registry.AddKey(kLocalMachine, "Software\\Vendor");
  Remove("Software\\Vendor\\Gone", "Path");
  EXPECT_TRUE(registry.changes.empty());
}

// Run is a shared key, so only its value goes. Under the current user, OnlyApp is emptied and
// removed, and Software is left as the only key.
TEST_F(CreatedValueRemoval, ProtectedKeysLoseTheValueButStay) {
  const std::string shared = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  registry.AddValue(kLocalMachine, shared, "App", kSomeText);
  Remove(shared, "App");
  EXPECT_FALSE(registry.Value(kLocalMachine, shared, "App"));
  EXPECT_TRUE(registry.HasKey(kLocalMachine, shared));

  // A key of the application's own goes, and the walk upwards stops at the shared ones.
  registry.AddValue(kCurrentUser, "Software\\OnlyApp", "v", kSomeText);
  Remove("Software\\OnlyApp", "v", kCurrentUser);
  EXPECT_EQ((Keys{"Software"}), registry.Keys(kCurrentUser));
}

class TreeRemoval : public ::testing::Test {
 protected:
  // Deletes the tree under the given root, the local machine unless another is given, with a
  // default LeadBytes.
  void DeleteTree(const std::string& key, std::uint32_t root = kLocalMachine) {
    DeleteRegTree(registry, key, root, LeadBytes());
  }
  FakeRegistryMachine registry;
};

// Thirty nested levels, each with a value and a Side branch, must all go. AppOther begins with the
// same letters as App but is a sibling key, so it and Vendor, which still holds it, remain.
TEST_F(TreeRemoval, TakesADeepTreeAndLeavesItsNeighbours) {
  std::string deep = "Software\\Vendor\\App";
  for (int level = 0; level < 30; ++level) {
    deep += "\\Level" + std::to_string(level);
    registry.AddValue(kLocalMachine, deep, "v", kSomeText);
    registry.AddKey(kLocalMachine, deep + "\\Side");
  }
  registry.AddValue(kLocalMachine, "Software\\Vendor\\AppOther", "Canary", kSomeText);
  DeleteTree("Software\\Vendor\\App");
  EXPECT_EQ((Keys{"Software", "Software\\Vendor", "Software\\Vendor\\AppOther"}), registry.Keys(kLocalMachine));
}

// Each path reduces to a root or a shared key once case and extra backslashes are set aside. Keys
// are added beneath them so that a refusal cannot pass as an empty tree. The fake's sub-key
// counter staying at zero shows every refusal comes before any listing.
TEST_F(TreeRemoval, RefusesTheRootAndTheSharedKeys) {
  registry.AddKey(kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App");
  registry.AddKey(kClassesRoot, "CLSID\\{1}");
  registry.AddKey(kUsers, ".DEFAULT\\Software");
  for (const auto& [root, key] : std::vector<std::pair<std::uint32_t, std::string>>{
           {kLocalMachine, ""}, {kLocalMachine, "\\"}, {kLocalMachine, "software"},
           {kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\"}, {kClassesRoot, "CLSID"},
           {kUsers, ".DEFAULT"}}) {
    DeleteTree(key, root);
  }
  EXPECT_TRUE(registry.changes.empty());
  EXPECT_EQ(0, registry.subKeyQuestions);
}

// Stuck cannot be deleted. C, B, A and App therefore stay non-empty, and each is tried once and
// fails. The last recorded change is the failed delete of App itself. The counter bound shows that
// each level lists its sub-keys only a few times.
TEST_F(TreeRemoval, AKeyThatCannotGoIsTriedOnceAndItsParentStill) {
  // Three levels, each with a key that cannot be deleted: asking the same sub-key again and
  // again at every level would take 2048 tries to the power of the depth.
  registry.AddKey(kLocalMachine, "Software\\App\\A\\B\\C\\Stuck");
  registry.MakeUndeletable(kLocalMachine, "Software\\App\\A\\B\\C\\Stuck");
  DeleteTree("Software\\App");
  EXPECT_TRUE(registry.HasKey(kLocalMachine, "Software\\App\\A\\B\\C\\Stuck"));
  EXPECT_LT(registry.subKeyQuestions, 20);
  EXPECT_EQ("delete key 2 Software\\App (failed)", registry.changes.back());
}

TEST_F(TreeRemoval, APathPastTheLongestIsRefusedWithTheKeysAboveIt) {
  const std::string top = "Software\\App";
  // The child's full path is 12 + 1 + (kLongestKeyPath - 12) characters, one past kLongestKeyPath.
  const std::string longName(kLongestKeyPath - top.size(), 'k');  // top + "\\" + name is one too long
  registry.AddKey(kLocalMachine, top + "\\" + longName);
  registry.AddKey(kLocalMachine, top + "\\Short");
  // Because one sub-key's path is too long, the whole tree is refused and the top key stays.
  DeleteTree(top);
  EXPECT_TRUE(registry.HasKey(kLocalMachine, top + "\\" + longName));
  EXPECT_TRUE(registry.HasKey(kLocalMachine, top));

  // A top key whose own path is past the limit is left as well.
  registry.AddKey(kLocalMachine, "Software\\" + std::string(kLongestKeyPath, 'x'));
  DeleteTree("Software\\" + std::string(kLongestKeyPath, 'x'));
  EXPECT_TRUE(registry.HasKey(kLocalMachine, "Software\\" + std::string(kLongestKeyPath, 'x')));
}

// Shared keys match in any case and with leading, trailing or doubled backslashes; an empty path
// or bare backslashes mean the root itself. Keys below a shared key, such as the Uninstall entry
// or a CLSID entry, are not protected, and "Softwares" differs from "Software". Under the users
// root a top-level user key is protected, a vendor key below it is not, and the same name under
// the current user is not.
TEST(ProtectedKeys, AreTheSharedKeysInAnySpellingAndNothingBelowThem) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"\\\\", true},
      {"Software", true},
      {"SOFTWARE\\", true},
      {"\\Software\\\\Microsoft", true},
      {"Software\\Classes", true},
      {"Software\\Microsoft\\Windows\\CurrentVersion", true},
      {"System", true},
      {"System\\CurrentControlSet\\Services", true},
      {"CLSID", true},
      {"Interface", true},
      {"TypeLib", true},
      {"Software\\Vendor", false},
      {"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App", false},
      {"CLSID\\{00000000-0000-0000-0000-000000000001}", false},
      {"Softwares", false},
      {".dwx", false},
  };
  for (const auto& [key, isProtected] : cases) EXPECT_EQ(isProtected, IsProtectedKey(kLocalMachine, key, LeadBytes())) << key;
  EXPECT_TRUE(IsProtectedKey(kUsers, "S-1-5-21-1", LeadBytes()));
  EXPECT_FALSE(IsProtectedKey(kUsers, "S-1-5-21-1\\Software\\Vendor", LeadBytes()));
  EXPECT_FALSE(IsProtectedKey(kCurrentUser, "S-1-5-21-1", LeadBytes()));
}

// One key under one root, and whether removal must refuse it.
struct KeyCase {
  std::uint32_t root;
  std::string key;
  bool isProtected;
};

// The system's hives, every view of the shared keys and the ancestors of protected keys are
// refused in any spelling; the keys programs make beside them are not.
TEST(ProtectedKeys, HoldForEveryViewOfASharedKeyAndForTheKeysAboveIt) {
  // Note the two root-wide rules: every key under the current-config root and under unknown root 7
  // is refused. A key with an embedded NUL is judged only by the text before it.
  const KeyCase cases[] = {
      // The machine's system hives, at and below their tops.
      {kLocalMachine, "System\\CurrentControlSet\\Services\\Tcpip", true},
      {kLocalMachine, "SYSTEM\\ControlSet001", true},
      {kLocalMachine, "system\\controlset002\\services\\Foo", true},
      {kLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", true},
      {kLocalMachine, "SYSTEM\\Setup", true},
      {kLocalMachine, "SAM\\x", true},
      {kLocalMachine, "Security\\Policy", true},
      {kLocalMachine, "HARDWARE", true},
      {kLocalMachine, "hardware\\DESCRIPTION\\System", true},
      {kLocalMachine, "BCD00000000\\Objects", true},
      {kLocalMachine, "\\SYSTEM\\\\Select\\", true},
      {kCurrentConfig, "Software\\Vendor", true},
      {7, "Software\\Vendor", true},
      // The system would read the key only up to the NUL: "SYSTEM".
      {kLocalMachine, std::string("SYSTEM") + '\0' + "\\Vendor", true},
      // Software and its shared keys with every key above them, on every view.
      {kLocalMachine, "Software\\Microsoft", true},
      {kLocalMachine, "SOFTWARE\\MICROSOFT\\WINDOWS NT", true},
      {kLocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", true},
      {kLocalMachine, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", true},
      {kLocalMachine, "Software\\Wow6432Node\\Microsoft", true},
      {kLocalMachine, "Software\\Wow6432Node", true},
      {kCurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", true},
      {kUsers, "S-1-5-21-1-2-3-1001", true},
      {kUsers, "S-1-5-21-1-2-3-1001\\Software", true},
      {kUsers, ".DEFAULT\\Software\\Microsoft\\Windows", true},
      {kUsers, "S-1-5-21-1-2-3-1001\\Environment", true},
      {kUsers, "S-1-5-21-1-2-3-1001\\Control Panel\\Desktop", true},
      // The classes, wherever they are seen from.
      {kClassesRoot, "CLSID", true},
      {kClassesRoot, "Wow6432Node\\CLSID", true},
      {kLocalMachine, "Software\\Classes", true},
      {kLocalMachine, "Software\\Wow6432Node\\Classes\\CLSID", true},
      {kLocalMachine, "Software\\Classes\\Wow6432Node\\Interface", true},
      {kCurrentUser, "Software\\Classes\\TypeLib", true},
      {kUsers, "S-1-5-21-1-2-3-1001_Classes", true},
      {kUsers, "S-1-5-21-1-2-3-1001_Classes\\CLSID", true},
      {kUsers, "S-1-5-21-1-2-3-1001\\Software\\Classes\\AppID", true},
      // The system's file classes and what makes them open.
      {kClassesRoot, "exefile", true},
      {kClassesRoot, "EXEFILE\\shell\\open\\command", true},
      {kClassesRoot, "exefile\\shell", true},
      {kClassesRoot, ".exe", true},
      {kClassesRoot, ".lnk\\ShellNew", true},
      {kClassesRoot, "*\\shellex\\ContextMenuHandlers", true},
      {kClassesRoot, "Directory\\shell\\runas", true},
      {kClassesRoot, "AllFilesystemObjects", true},
      {kLocalMachine, "Software\\Classes\\batfile\\shell\\open", true},
      {kCurrentUser, "Software\\Classes\\.cmd", true},
      {kUsers, "S-1-5-21-1-2-3-1001_Classes\\lnkfile", true},
      // What programs make beside them.
      {kLocalMachine, "Software\\Vendor\\App", false},
      {kLocalMachine, "Software\\Wow6432Node\\Vendor", false},
      {kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App", false},
      {kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\App.exe", false},
      {kLocalMachine, "Systems", false},
      {kLocalMachine, "SYSTEMX\\Services", false},
      {kClassesRoot, "CLSID\\{00000000-0000-0000-0000-000000000001}", false},
      {kClassesRoot, ".dwx", false},
      {kClassesRoot, "DemoWriter.Document\\shell\\open\\command", false},
      {kClassesRoot, "Directory\\shell\\Open With Demo", false},
      {kClassesRoot, "*\\shellex\\ContextMenuHandlers\\Demo", false},
      {kClassesRoot, "exefile\\shell\\Scan With Demo\\command", false},
      {kClassesRoot, ".txt\\OpenWithProgids\\Demo", false},
      {kUsers, "S-1-5-21-1-2-3-1001_Classes\\DemoWriter.Document", false},
      {kUsers, "S-1-5-21-1-2-3-1001\\Software\\Vendor", false},
      {kCurrentUser, "Control Panel\\Demo", false},
  };
  for (const KeyCase& c : cases) {
    // The root's name is printed with the key, so a failure shows the full path.
    EXPECT_EQ(c.isProtected, IsProtectedKey(c.root, c.key, LeadBytes())) << RegistryRootName(c.root) << "\\" << c.key;
  }
}

// A run's own service names open their keys under Services, in any case or slash spelling. This
// holds under CurrentControlSet and ControlSet001 to 003, while ControlSet1234 and ControlSetX
// stay refused. It does not hold under Control, under SAM, under the current-config root, or
// directly under SYSTEM. Without the list, as the last line checks, the service key stays refused.
TEST(ProtectedKeys, ASystemServiceKeyOpensOnlyForTheRunsOwnServices) {
  const OwnServices own = {"Demo Service"};
  const KeyCase cases[] = {
      {kLocalMachine, "SYSTEM\\CurrentControlSet\\Services\\Demo Service", false},
      {kLocalMachine, "system\\currentcontrolset\\services\\DEMO SERVICE\\Parameters", false},
      {kLocalMachine, "SYSTEM\\ControlSet001\\Services\\Demo Service", false},
      {kLocalMachine, "SYSTEM\\ControlSet002\\Services\\Demo Service\\Enum", false},
      {kLocalMachine, "\\SYSTEM\\\\ControlSet003\\Services\\Demo Service\\", false},
      {kLocalMachine, "SYSTEM\\CurrentControlSet\\Services\\Foo", true},
      {kLocalMachine, "SYSTEM\\CurrentControlSet\\Services", true},
      {kLocalMachine, "SYSTEM\\ControlSet1234\\Services\\Demo Service", true},
      {kLocalMachine, "SYSTEM\\ControlSetX\\Services\\Demo Service", true},
      {kLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Demo Service", true},
      {kLocalMachine, "SYSTEM\\Services\\Demo Service", true},
      {kLocalMachine, "SAM\\CurrentControlSet\\Services\\Demo Service", true},
      {kCurrentConfig, "SYSTEM\\CurrentControlSet\\Services\\Demo Service", true},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(c.isProtected, IsProtectedKey(c.root, c.key, LeadBytes(), own)) << c.key;
    // For these keys both checks give the same answer.
    EXPECT_EQ(c.isProtected, HoldsProtectedValues(c.root, c.key, LeadBytes(), own)) << c.key;
  }
  EXPECT_TRUE(IsProtectedKey(kLocalMachine, "SYSTEM\\CurrentControlSet\\Services\\Demo Service", LeadBytes()));
}

// Values go from the keys programs share (their own entries in Run, App Paths ...), but not
// from the keys that hold the system's own settings.
TEST(ProtectedValues, AreTheSystemsSettingsNotTheProgramsEntriesInSharedKeys) {
  // Values follow their own rule. Run, App Paths, Software\Microsoft and the user's Environment
  // are shared keys whose program entries may go. Keys such as Windows\CurrentVersion, Winlogon,
  // and the file classes with their shell commands and icons keep their values.
  const KeyCase cases[] = {
      {kLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", true},
      {kLocalMachine, "HARDWARE\\DESCRIPTION", true},
      {kCurrentConfig, "Software\\Fonts", true},
      {kLocalMachine, "", true},
      {kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion", true},
      {kLocalMachine, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion", true},
      {kLocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", true},
      {kCurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", true},
      {kClassesRoot, ".exe", true},
      {kClassesRoot, "exefile\\shell\\open\\command", true},
      {kClassesRoot, "exefile\\DefaultIcon", true},
      {kLocalMachine, "Software\\Classes\\lnkfile", true},
      {kUsers, "S-1-5-21-1-2-3-1001_Classes\\Directory\\shell", true},
      {kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", false},
      {kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\App.exe", false},
      {kLocalMachine, "Software\\Microsoft", false},
      {kClassesRoot, ".txt\\OpenWithProgids", false},
      {kClassesRoot, "*\\shellex\\ContextMenuHandlers\\Demo", false},
      {kClassesRoot, "Directory\\shell\\Open With Demo\\command", false},
      {kCurrentUser, "Environment", false},
      {kLocalMachine, "Software\\Vendor", false},
  };
  for (const KeyCase& c : cases) {
    // The root's name is printed with the key, so a failure shows the full path.
    EXPECT_EQ(c.isProtected, HoldsProtectedValues(c.root, c.key, LeadBytes())) << RegistryRootName(c.root) << "\\" << c.key;
  }
}

TEST(ProtectedKeys, TheSecondByteOfACharacterIsNoBackslash) {
  // Marks 0x83 as a lead byte, so the byte after it belongs to the same character and is not a
  // separator.
  const LeadBytes leadBytes([](unsigned char byte) { return byte == 0x83; });
  // "Software" followed by a double-byte character whose second byte has the code of "\".
  const std::string key = "Software\x83\\";
  // The key is one name, "Software" plus a character, rather than "Software" with a trailing
  // backslash, so it is not protected.
  EXPECT_FALSE(IsProtectedKey(kLocalMachine, key, leadBytes));
  // The parent is cut at the last real backslash. A name whose only backslash byte sits inside a
  // character has no parent, which is the empty string.
  EXPECT_EQ("Software", ParentKey("Software\\App\x83\\", leadBytes));
  EXPECT_EQ("", ParentKey("App\x83\\", leadBytes));
}

}  // namespace
}  // namespace dellwyn
