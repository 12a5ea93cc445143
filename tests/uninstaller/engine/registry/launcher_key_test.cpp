// The launcher key's names: where it lies for a log, and what its values require.
#include "engine/registry/core/launcher_key.h"

#include <gtest/gtest.h>

namespace dellwyn {
namespace {

TEST(LauncherKey, IsTheLogPathWithSlashesUnderTheRepairKey) {
  EXPECT_EQ("Software\\Marlet Solutions\\Marlet Installation System\\Repair\\C:/Program Files/App/INSTALL.LOG",
            LauncherKeyPath("C:\\Program Files\\App\\INSTALL.LOG"));
  EXPECT_EQ("Icons\\3", LauncherIconKey(3));
}

struct EntryCase {
  const char* name;
  bool valid;
  std::uint32_t root;
  const char* keyPath;
  const char* valueName;  // nullptr: the key alone
};

class RequiredEntryTable : public ::testing::TestWithParam<EntryCase> {};

TEST_P(RequiredEntryTable, SplitsRootKeyAndValue) {
  const EntryCase& c = GetParam();
  const auto entry = ParseRequiredRegistryEntry(c.name);
  ASSERT_EQ(c.valid, entry.has_value()) << c.name;
  if (!entry) return;
  EXPECT_EQ(c.root, entry->root);
  EXPECT_EQ(c.keyPath, entry->keyPath);
  if (c.valueName) {
    EXPECT_EQ(std::optional<std::string>(c.valueName), entry->valueName);
  } else {
    EXPECT_FALSE(entry->valueName.has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, RequiredEntryTable,
    ::testing::Values(EntryCase{"2\\Software\\Demo\\\\Version", true, 2, "Software\\Demo", "Version"},
                      // An empty value name asks for the key only.
                      EntryCase{"1\\Software\\Demo\\\\", true, 1, "Software\\Demo", nullptr},
                      EntryCase{"0\\.demo", true, 0, ".demo", nullptr},
                      // The value name may hold backslashes of its own.
                      EntryCase{"2\\Software\\Demo\\\\Paths\\Main", true, 2, "Software\\Demo", "Paths\\Main"},
                      EntryCase{"Software\\Demo\\\\Version", false, 0, "", nullptr},
                      EntryCase{"2", false, 0, "", nullptr}, EntryCase{"", false, 0, "", nullptr},
                      EntryCase{"99999999999\\Key", false, 0, "", nullptr}));

TEST(ShowCommand, IsTheDecimalTextOrNormal) {
  EXPECT_EQ(3, ShowCommandFromText("3"));
  EXPECT_EQ(7, ShowCommandFromText("7"));
  EXPECT_EQ(0, ShowCommandFromText("0"));
  // Nothing written: a normal window rather than a hidden one.
  EXPECT_EQ(1, ShowCommandFromText(""));
  EXPECT_EQ(1, ShowCommandFromText("max"));
}

}  // namespace
}  // namespace dellwyn
