// The preview's registry machine: predictions from the fake registry, an overlay that
// every later look agrees with, and a registry left as it was.
#include <gtest/gtest.h>

#include <string>

#include "preview_world.h"
#include "engine/registry/core/registry_operations.h"

namespace dellwyn::testing {
namespace {

// The string data includes its terminating NUL, as the registry values compared below are stored.
RegistryValue Text(const std::string& text) { return {kValueString, text + '\0'}; }

// What Contents tells, in words.
std::string Held(const std::optional<KeyContents>& contents) {
  if (!contents) return "no key";
  // For example, a key that holds only sub-keys reads "no values, sub-keys".
  return std::string(contents->values ? "values" : "no values") + (contents->subKeys ? ", sub-keys" : ", no sub-keys");
}

class PreviewRegistryTest : public ::testing::Test, protected PreviewWorld {
 protected:
  // Demo holds two values and the sub-keys Sub and Other. Empty has nothing in it, Stuck cannot be
  // deleted, and Locked is read-only to the lister.
  void SetUp() override {
    registry.AddValue(kCurrentUser, "Software\\Demo", "Version", Text("2.0"));
    registry.AddValue(kCurrentUser, "Software\\Demo", "Canary", Text("stays"));
    registry.AddValue(kCurrentUser, "Software\\Demo\\Sub", "v", Text("x"));
    registry.AddValue(kCurrentUser, "Software\\Demo\\Other", "w", Text("y"));
    registry.AddKey(kCurrentUser, "Software\\Empty");
    registry.AddValue(kCurrentUser, "Software\\Stuck", "v", Text("x"));
    registry.MakeUndeletable(kCurrentUser, "Software\\Stuck");
    registry.AddValue(kLocalMachine, "Software\\Locked", "v", Text("x"));
    lister.readOnlyKeys.insert({kLocalMachine, "Software\\Locked"});
  }
};

TEST_F(PreviewRegistryTest, EachChangeIsPredictedFromTheRegistryAsItIs) {
  struct Case {
    const char* change;
    std::uint32_t root;
    const char* key;
    const char* name;
    bool succeeds;
    const char* reason;
  };
  const Case cases[] = {
      {"delete value", kCurrentUser, "Software\\Demo", "Version", true, ""},
      {"delete value", kCurrentUser, "software\\demo", "VERSION", true, ""},
      {"delete value", kCurrentUser, "Software\\Demo", "Missing", false, kReasonNoSuchValue},
      {"delete value", kCurrentUser, "Software\\Missing", "v", false, kReasonNoSuchKey},
      {"delete value", kLocalMachine, "Software\\Locked", "v", false, kReasonAccessDenied},
      {"delete key", kCurrentUser, "Software\\Empty", "", true, ""},
      {"delete key", kCurrentUser, "Software\\Demo", "", false, kReasonHasSubKeys},
      {"delete key", kCurrentUser, "Software\\Stuck", "", false, kReasonAccessDenied},
      {"delete key", kCurrentUser, "Software\\Missing", "", false, kReasonNoSuchKey},
      {"delete key", kCurrentUser, "", "", false, kReasonAccessDenied},
      {"set existing key only", kCurrentUser, "Software\\Demo", "New", true, ""},
      {"set existing key only", kCurrentUser, "Software\\Missing", "New", false, kReasonNoSuchKey},
      {"set creating the key", kCurrentUser, "Software\\Missing\\Deep", "New", true, ""},
      {"set creating the key", kLocalMachine, "Software\\Locked", "New", false, kReasonAccessDenied},
      {"set creating the key", 9, "Software\\Demo", "New", false, kReasonNoSuchRoot},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh world, so one case's overlay changes cannot affect the next case.
    PreviewWorld fresh;
    fresh.registry = registry;
    fresh.lister.readOnlyKeys = lister.readOnlyKeys;
    // A stale reason is planted first, so successful cases prove the reason is reset to empty.
    fresh.preview.failure.reason = "left over";
    const std::string change = c.change;
    bool result = false;
    if (change == "delete value") result = fresh.preview.registry.DeleteValue(c.root, c.key, c.name);
    if (change == "delete key") result = fresh.preview.registry.DeleteKey(c.root, c.key);
    if (change == "set existing key only") {
      result = fresh.preview.registry.SetValue(c.root, c.key, c.name, Text("n"), kExistingKeyOnly);
    }
    if (change == "set creating the key") {
      result = fresh.preview.registry.SetValue(c.root, c.key, c.name, Text("n"), kCreateKey);
    }
    EXPECT_EQ(result, c.succeeds) << c.change << " " << c.key << " " << c.name;
    EXPECT_EQ(fresh.preview.failure.reason, c.reason) << c.change << " " << c.key << " " << c.name;
    fresh.ExpectNothingChanged();
  }
}

TEST_F(PreviewRegistryTest, DeletedValuesAndKeysAreGoneForEveryLaterLook) {
  RegistryMachine& view = preview.registry;
  ASSERT_TRUE(view.DeleteValue(kCurrentUser, "Software\\Demo\\Sub", "v"));
  EXPECT_FALSE(view.ReadValue(kCurrentUser, "Software\\Demo\\Sub", "v"));
  // Deleting Sub's only value leaves the key standing but empty, so it can be deleted next.
  EXPECT_EQ(Held(view.Contents(kCurrentUser, "Software\\Demo\\Sub")), "no values, no sub-keys");
  ASSERT_TRUE(view.DeleteKey(kCurrentUser, "Software\\Demo\\Sub"));
  EXPECT_FALSE(view.KeyExists(kCurrentUser, "Software\\Demo\\Sub"));
  // With Sub gone, the first sub-key left under Demo is Other.
  EXPECT_EQ(view.FirstSubKey(kCurrentUser, "Software\\Demo"), std::optional<std::string>("Other"));
  // Another sub-key is left: the parent still cannot go.
  EXPECT_FALSE(view.DeleteKey(kCurrentUser, "Software\\Demo"));
  EXPECT_EQ(preview.failure.reason, kReasonHasSubKeys);

  // The fake still holds the deleted value.
  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Demo\\Sub", "v"), Text("x"));
  ExpectNothingChanged();
}

TEST_F(PreviewRegistryTest, WrittenValuesAreReadBackAndMadeKeysAreListed) {
  RegistryMachine& view = preview.registry;
  ASSERT_TRUE(view.SetValue(kCurrentUser, "Software\\Demo", "Version", Text("1.0"), kExistingKeyOnly));
  // With kCreateKey, Made and Deeper are both made under Empty in the overlay only.
  ASSERT_TRUE(view.SetValue(kCurrentUser, "Software\\Empty\\Made\\Deeper", "", Text("d"), kCreateKey));

  // The value reads back under a name in another case.
  EXPECT_EQ(view.ReadValue(kCurrentUser, "Software\\Demo", "version"), Text("1.0"));
  // Canary, written neither time, is still read from the fake.
  EXPECT_EQ(view.ReadValue(kCurrentUser, "Software\\Demo", "Canary"), Text("stays"));
  EXPECT_TRUE(view.KeyExists(kCurrentUser, "Software\\Empty\\Made"));
  EXPECT_EQ(view.FirstSubKey(kCurrentUser, "Software\\Empty"), std::optional<std::string>("Made"));
  EXPECT_EQ(Held(view.Contents(kCurrentUser, "Software\\Empty")), "no values, sub-keys");
  EXPECT_EQ(Held(view.Contents(kCurrentUser, "Software\\Empty\\Made\\Deeper")), "values, no sub-keys");

  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Demo", "Version"), Text("2.0"));
  EXPECT_FALSE(registry.HasKey(kCurrentUser, "Software\\Empty\\Made"));
  ExpectNothingChanged();
}

// In a double-byte code page a key is split at whole characters only: "\x83\\" is one
// character (its second byte is a backslash's), so the key made below it has "Software\Empty"
// as its grandparent, and no key "\x83" is made on the way.
TEST_F(PreviewRegistryTest, MadeKeysAreSplitAtWholeCharacters) {
  // Bytes 0x81 to 0x9F count as lead bytes, so 0x83 followed by '\' is read as one character.
  const LeadBytes shiftJis([](unsigned char byte) { return byte >= 0x81 && byte <= 0x9F; });
  // These machines wrap the same fakes as the fixture's preview, but split keys with the lead
  // bytes above.
  PreviewMachines dbcs{LookedMachines{files, registry, ini, systemIni, selfRegistration, services, databaseEngine,
                                      dde, repairMachine, probe, lister, shiftJis, "C:\\TEMP", {}}};
  RegistryMachine& view = dbcs.registry;
  const std::string made = "Software\\Empty\\\x83\\";
  // The path ends in "\x83\" followed by a separator and Sub. Only the second backslash of that
  // run is a separator.
  ASSERT_TRUE(view.SetValue(kCurrentUser, made + "\\Sub", "", Text("d"), kCreateKey));

  EXPECT_TRUE(view.KeyExists(kCurrentUser, made));
  EXPECT_FALSE(view.KeyExists(kCurrentUser, "Software\\Empty\\\x83"));
  EXPECT_EQ(view.FirstSubKey(kCurrentUser, "Software\\Empty"), std::optional<std::string>("\x83\\"));
  EXPECT_EQ(view.FirstSubKey(kCurrentUser, made), std::optional<std::string>("Sub"));
  ExpectNothingChanged();
}

TEST_F(PreviewRegistryTest, ATreeRemovalGoesThroughTheWholeTreeInTheOverlay) {
  registry.AddValue(kCurrentUser, "Software\\Tree\\A\\B", "v", Text("x"));
  registry.AddValue(kCurrentUser, "Software\\Tree\\C", "w", Text("y"));
  registry.AddValue(kCurrentUser, "Software\\Beside", "canary", Text("z"));
  // The whole tree is removed through the preview: A, A\B, C and their values.
  DeleteRegTree(preview.registry, "Software\\Tree", kCurrentUser, leadBytes);

  EXPECT_FALSE(preview.registry.KeyExists(kCurrentUser, "Software\\Tree"));
  EXPECT_FALSE(preview.registry.KeyExists(kCurrentUser, "Software\\Tree\\A\\B"));
  // The key beside the tree keeps its value, so the removal stayed inside the tree.
  EXPECT_EQ(preview.registry.ReadValue(kCurrentUser, "Software\\Beside", "canary"), Text("z"));
  // The fake still holds the deepest key of the tree.
  EXPECT_TRUE(registry.HasKey(kCurrentUser, "Software\\Tree\\A\\B"));
  ExpectNothingChanged();
}

}  // namespace
}  // namespace dellwyn::testing
