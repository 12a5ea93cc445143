/*
 * Checks how ReadInstallLog groups registry and INI lines into InstallLog entries. A group starts
 * at a key, tree or file line and gathers the lines after it; a group cut short by another item is
 * dropped, yet that item is still read. Plain values go to regValues and values with Old lines to
 * regOldValues, and each kept group adds a regLog entry pointing at its item; INI groups fill
 * iniEntries and iniFiles, matching repeats in any case.
 */
#include "reader_fixture.h"

namespace dellwyn::testing {
namespace {

TEST_F(ReaderTest, CreatedRegistryValues) {
  ReadItems({"RegDB Key: Software\\App", "RegDB Val: one", "RegDB Val: two", "RegDB Name: Path",
             "RegDB Type: 2", "RegDB Root: 02",
             "RegDB Key: Software\\App", "RegDB Val: default value",
             "regdb key: SOFTWARE\\APP", "RegDB Val: again", "RegDB Name: path", "RegDB Root: 2",
             "RegDB Key: Software\\App", "RegDB Val: typed", "RegDB Type: 4"});
  // Four groups make two values: the third, even with a lowercase key line, matches the first on
  // key, name and root in any case, and the fourth matches the second, both with no name and no
  // root.
  ASSERT_EQ(2u, log.regValues.size());
  EXPECT_EQ("Software\\App", log.regValues[0].key);
  EXPECT_EQ("Path", log.regValues[0].valueName);
  // Root "02" is kept as "2", which is how the third group's "2" matches it.
  EXPECT_EQ("2", log.regValues[0].rootText);
  EXPECT_EQ(kLocalMachine, log.regValues[0].root);
  EXPECT_EQ("", log.regValues[1].valueName);  // the key's default value, root 0
  EXPECT_EQ("0", log.regValues[1].rootText);

  // One entry per group, pointing at the value it joined, with that group's own type and first Val
  // line; a group without a Type line gets kRegString.
  ASSERT_EQ(4u, log.regLog.size());
  const struct {
    std::size_t item;
    std::uint32_t type;
    std::string valueText;
  } expected[] = {{0, kRegMultiString, "one"}, {1, kRegString, "default value"}, {0, kRegString, "again"},
                  {1, kRegBinary, "typed"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(log.regLog[i].changed);
    EXPECT_EQ(expected[i].item, log.regLog[i].item) << i;
    EXPECT_EQ(expected[i].type, log.regLog[i].type) << i;
    EXPECT_EQ(expected[i].valueText, log.regLog[i].valueText) << i;
  }
  // All Val lines of a group are kept in order; valueText holds only the first.
  EXPECT_EQ((std::vector<std::string>{"one", "two"}), log.regLog[0].valueLines);
}

TEST_F(ReaderTest, ChangedRegistryValuesKeepTheOriginalData) {
  ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T", "RegDB Key: Software\\App", "RegDB Val: v1", "RegDB Name: List",
                              "RegDB Type: 2", "RegDB Root: 1", "RegDB Old: first", "RegDB Old: second",
                              "*** 2", "RegDB Key: Software\\App", "RegDB Val: v2", "RegDB Name: List",
                              "RegDB Type: 0", "RegDB Root: 1", "RegDB Old: v1",
                              "*** 3", "RegDB Key: Software\\App", "RegDB Val: v3", "RegDB Name: LIST",
                              "RegDB Root: 1", "RegDB Old: v2", "RegDB Old: v2b", "Made Dir: C:\\AFTER"})));
  // One group per section, matching on key, name (LIST in any case) and root, so all three merge;
  // with Old lines the value goes to regOldValues and never to regValues.
  ASSERT_EQ(1u, log.regOldValues.size());
  const RegOldValueItem& value = log.regOldValues[0];
  // The first group's Old lines give the data before any installation, the last group's the data
  // before the latest one.
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), value.originalData);
  EXPECT_EQ((std::vector<std::string>{"v2", "v2b"}), value.latestOldData);
  EXPECT_EQ(kRegMultiString, value.type);
  EXPECT_EQ(kCurrentUser, value.root);
  EXPECT_EQ(3, value.lastInstall);
  ASSERT_EQ(3u, log.regLog.size());
  // Each group still adds its own entry, marked changed and pointing at item 0.
  for (const RegLogEntry& entry : log.regLog) {
    EXPECT_TRUE(entry.changed);
    EXPECT_EQ(0u, entry.item);
  }
  EXPECT_EQ("v3", log.regLog[2].valueText);
  EXPECT_TRUE(log.regValues.empty());
  ASSERT_EQ(2u, log.dirs.size());  // the line after the old data is still read
  EXPECT_EQ("C:\\AFTER\\", log.dirs[1].path);
}

TEST_F(ReaderTest, BrokenRegistryGroupsAreDropped) {
  ReadItems({"RegDB Key: Software\\NoValue", "RegDB Name: Stray", "RegDB Old: stray",
             "RegDB Key: Software\\Cut", "Made Dir: C:\\KEPT"});
  // A key without a Val line yields nothing, whether a Name or a Made Dir follows, and an Old line
  // outside a group is skipped.
  EXPECT_TRUE(log.regValues.empty());
  EXPECT_TRUE(log.regOldValues.empty());
  EXPECT_TRUE(log.regLog.empty());
  ASSERT_EQ(2u, log.dirs.size());
  EXPECT_EQ("C:\\KEPT\\", log.dirs[1].path);
}

TEST_F(ReaderTest, PerUserRegistryDataIsLeftAlone) {
  ReadItems({"RegDB Key: Software\\Before", "RegDB Val: x", "RegDB Root: 1",
             "Per-User ID: u",
             "RegDB Key: Software\\Mine", "RegDB Val: x", "RegDB Root: 1", "RegDB Old: o",
             "RegDB Key: Software\\Machine", "RegDB Val: x", "RegDB Root: 2"});
  // After the Per-User ID line the root 1 group, Mine, is skipped whole, old data and log entry
  // too; a root 1 group before the line and a root 2 group after it are kept.
  ASSERT_EQ(2u, log.regValues.size());
  EXPECT_EQ("Software\\Before", log.regValues[0].key);
  EXPECT_EQ("Software\\Machine", log.regValues[1].key);
  EXPECT_TRUE(log.regOldValues.empty());
  EXPECT_EQ(2u, log.regLog.size());
}

TEST_F(ReaderTest, RegistryTrees) {
  ReadItems({"RegDB Tree: Software\\App", "RegDB Root: 2", "RegDB Tree: software\\app", "RegDB Root: 2",
             "RegDB Tree: Software\\App", "Made Dir: C:\\NEXT"});
  // The lowercase repeat under the same root joins the first tree; the last, cut by the Made Dir
  // before any Root line, is still kept with root kClassesRoot, and the Made Dir is read.
  ASSERT_EQ(2u, log.regTrees.size());
  EXPECT_EQ(kLocalMachine, log.regTrees[0].root);
  EXPECT_EQ(kClassesRoot, log.regTrees[1].root);
  EXPECT_EQ(2u, log.dirs.size());
}

// An entry remembers the value before any installation (for the uninstall) and the one before
// the latest installation that changed it (for the rollback of that installation).
TEST_F(ReaderTest, IniEntriesRememberTheValueBeforeAnyInstallationAndTheLatestChange) {
  ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T",
                              "INI File: C:\\WINDOWS\\WIN.INI", "INI Sect: Ext", "INI Item: app", "INI Val: new1",
                              "*** 2", "INI File: c:\\windows\\win.ini", "INI Sect: EXT", "INI Item: APP",
                              "INI Val: new2", "INI Old: new1",
                              "*** 3", "INI File: C:\\WINDOWS\\WIN.INI", "INI Sect: Ext", "INI Item: other",
                              "INI Val: v", "INI Old: before"})));
  // File, section and item match in any case, so section 2 joins section 1's entry; "other" is a
  // second entry whose only Old line sets both values.
  ASSERT_EQ(2u, log.iniEntries.size());
  EXPECT_EQ("", log.iniEntries[0].originalValue);  // the entry did not exist before
  EXPECT_EQ("new1", log.iniEntries[0].latestOldValue);
  EXPECT_EQ(2, log.iniEntries[0].lastInstall);
  EXPECT_EQ("before", log.iniEntries[1].originalValue);
  EXPECT_EQ("before", log.iniEntries[1].latestOldValue);
  EXPECT_EQ(3, log.iniEntries[1].lastInstall);
}

TEST_F(ReaderTest, BrokenIniGroupsAreDropped) {
  machine.removableA = true;
  ReadItems({"INI File: C:\\A.INI", "INI Sect: S", "Made Dir: C:\\ONE",
             "INI File: C:\\A.INI", "INI Sect: S", "INI Item: K", "Made Dir: C:\\TWO",
             "INI File: A:\\SETUP.INI", "INI Sect: S", "INI Item: K", "INI Val: V",
             "INI File: A:\\SETUP.INI", "Made Dir: C:\\THREE",
             "INI Sect: stray", "INI Item: stray"});
  // No group gives an entry: two lack Item or Val, one is on a drive the machine calls removable,
  // one is only a File line, and the last Sect and Item have no File; each cutting Made Dir is
  // read.
  EXPECT_TRUE(log.iniEntries.empty());
  std::vector<std::string> dirs;
  for (const DirItem& dir : log.dirs) dirs.push_back(dir.path);
  EXPECT_EQ((std::vector<std::string>{"C:\\APP\\", "C:\\ONE\\", "C:\\TWO\\", "C:\\THREE\\"}), dirs);
}

TEST_F(ReaderTest, NewIniFilesTakeTheirEntriesAlong) {
  machine.missingFiles = {"C:\\GONE.INI"};
  ReadItems({"INI New: ", "INI File: C:\\APP.INI", "INI Sect: S", "INI Item: K", "INI Val: V",
             "INI New: ", "INI File: C:\\GONE.INI", "INI Sect: S", "INI Item: K", "INI Val: V",
             "INI File: C:\\OTHER.INI", "INI Sect: S", "INI Item: K", "INI Val: V",
             "INI New: ", "Made Dir: C:\\AFTER",
             "INI New: ", "INI File: c:\\app.ini", "INI Sect: S"});
  // APP.INI is kept as a new file and takes its entry along instead of iniEntries; GONE.INI is
  // missing and is dropped with its entry; the closing lowercase c:\app.ini adds no second file.
  ASSERT_EQ(1u, log.iniFiles.size());
  EXPECT_EQ("C:\\APP.INI", log.iniFiles[0].path);
  EXPECT_EQ(1, log.iniFiles[0].lastInstall);
  ASSERT_EQ(1u, log.iniEntries.size());  // only the entry of the existing file
  EXPECT_EQ("C:\\OTHER.INI", log.iniEntries[0].file);
  // An INI New line followed by a Made Dir adds nothing, and the Made Dir is still read.
  EXPECT_EQ("C:\\AFTER\\", log.dirs.back().path);
}

}  // namespace
}  // namespace dellwyn::testing
