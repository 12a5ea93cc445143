// The harness itself: a description becomes the log's lines exactly as the installation
// program writes them, and registry data becomes the bytes the registry holds.
#include <gtest/gtest.h>

#include "installation.h"

namespace dellwyn::testing {
namespace {

// Every record builder is checked against the exact lines it must write, in call order within one
// section.
TEST(InstallationLogText, EveryRecordKindIsWrittenInTheLogsFormat) {
  Section first("Demo Writer Installation", Section::CharacterSet::Oem);
  first.Line("Per-User ID: {DW}")
      .MadeDir("C:\\DW")
      .FileTree("C:\\DW\\Clips")
      .File("C:\\DW\\DW.EXE")
      .FileWithBackup("C:\\DW\\A.DAT", "C:\\DW\\A.BAK")
      .OverwrittenFile("C:\\DW\\B.DAT", "C:\\DW\\B.BAK")
      .SelfRegisteringFile("C:\\DW\\C.DLL", "Z:\\c.dll");
  // A FileRecord with counted false is preceded in the log by a "Shared DLL counter ignored:"
  // line.
  FileRecord uncounted("C:\\DW\\D.DLL");
  uncounted.counted = false;
  first.File(uncounted)
      .CreatedValue(kMachineRoot, "Software\\DW", "", Sz("x"))
      .ChangedValue(kUserRoot, "Software\\DW", "Paths", MultiSz({"a", "b"}), MultiSz({"c"}))
      .Tree(kMachineRoot, "Software\\DW\\Tree")
      .IniFile("C:\\DW\\DW.INI")
      .IniEntry("C:\\W.INI", "S", "K", "new")
      .IniEntry("C:\\W.INI", "S", "L", "new", "old")
      .Service("DWSpool")
      .Execute("C:\\DW\\X.EXE", "", "Clean up")
      .Execute("C:\\DW\\X.EXE", "/Purge", "")
      .Icon("DW", "Demo", "C:\\DW\\DW.EXE");
  // A changed value writes the new data first and the old data after as RegDB Old lines; an
  // Execute with arguments joins them to the path after a space, and an empty name writes no
  // Execute Name line.
  EXPECT_EQ(
      "*** Installation Started 05/01/2026 10:00 ***\r\n"
      "Title: Demo Writer Installation\r\n"
      "Per-User ID: {DW}\r\n"
      "Made Dir: C:\\DW\r\n"
      "File Tree: C:\\DW\\Clips\\*.*\r\n"
      "File Copy: C:\\DW\\DW.EXE\r\n"
      "File Copy: C:\\DW\\A.DAT\r\nBackup Copy: C:\\DW\\A.BAK\r\n"
      "File Overwrite: C:\\DW\\B.DAT\r\nBackup Copy: C:\\DW\\B.BAK\r\n"
      "File Copy: C:\\DW\\C.DLL\r\nSelf-Register: C:\\DW\\C.DLL\r\n"
      "Shared DLL counter ignored:\r\nFile Copy: C:\\DW\\D.DLL\r\n"
      "RegDB Key: Software\\DW\r\nRegDB Val: x\r\nRegDB Type: 0\r\nRegDB Root: 2\r\n"
      "RegDB Key: Software\\DW\r\nRegDB Val: c\r\nRegDB Name: Paths\r\nRegDB Type: 2\r\nRegDB Root: 1\r\n"
      "RegDB Old: a\r\nRegDB Old: b\r\n"
      "RegDB Tree: Software\\DW\\Tree\r\nRegDB Root: 2\r\n"
      "INI New: C:\\DW\\DW.INI\r\nINI File: C:\\DW\\DW.INI\r\n"
      "INI File: C:\\W.INI\r\nINI Sect: S\r\nINI Item: K\r\nINI Val: new\r\n"
      "INI File: C:\\W.INI\r\nINI Sect: S\r\nINI Item: L\r\nINI Val: new\r\nINI Old: old\r\n"
      "Create Service: DWSpool\r\n"
      "Execute Path: C:\\DW\\X.EXE\r\nExecute Name: Clean up\r\n"
      "Execute Path: C:\\DW\\X.EXE /Purge\r\n"
      "Icon Group: DW\r\nIcon Name: Demo\r\nIcon Cmd: C:\\DW\\DW.EXE\r\n",
      first.Text());
  // An Ansi section's start line has two spaces after the asterisks where an Oem one has one; here
  // that spacing is the only difference between the character sets.
  EXPECT_EQ("***  Installation Started 05/01/2026 10:00 ***\r\nTitle: Update\r\n",
            Section("Update", Section::CharacterSet::Ansi).Text());
}

// Each RegData builder carries three things: the type number the log writes, the texts of its
// lines, and the State the registry holds.
TEST(InstallationLogText, RegistryDataIsTheTypeAndTheBytesTheUninstallerWrites) {
  struct Case {
    RegData data;
    int typeNumber;
    std::vector<std::string> texts;
    State stored;
  };
  // Strings are stored with their NUL and a multi-string ends with one more; a DWORD is four bytes
  // low first, so 258 gives 02 01 00 00 and -2 is its two's complement; binary keeps its text as
  // written.
  const std::vector<Case> cases = {
      {Sz("abc"), 0, {"abc"}, {REG_SZ, std::string("abc\0", 4)}},
      {ExpandSz("%A%"), 1, {"%A%"}, {REG_EXPAND_SZ, std::string("%A%\0", 4)}},
      {MultiSz({"a", "bc"}), 2, {"a", "bc"}, {REG_MULTI_SZ, std::string("a\0bc\0\0", 6)}},
      {Dword(-2), 3, {"-2"}, {REG_DWORD, "\xFE\xFF\xFF\xFF"}},
      {Dword(258), 3, {"258"}, {REG_DWORD, std::string("\x02\x01\0\0", 4)}},
      {Binary("0a 1B", "\x0A\x1B"), 4, {"0a 1B"}, {REG_BINARY, "\x0A\x1B"}},
  };
  // The first text of each case labels its failures.
  for (const Case& c : cases) {
    EXPECT_EQ(c.typeNumber, c.data.typeNumber) << c.texts[0];
    EXPECT_EQ(c.texts, c.data.texts);
    EXPECT_EQ(c.stored.type, c.data.stored.type) << c.texts[0];
    EXPECT_EQ(c.stored.bytes, c.data.stored.bytes) << c.texts[0];
  }
}

}  // namespace
}  // namespace dellwyn::testing
