// The device lines of SYSTEM.INI commented out, and the file replaced only as a whole,
// against files in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_system_ini_machine.h"
#include "engine/ini_files/core/system_ini.h"

namespace dellwyn {
namespace {

using Calls = std::vector<std::string>;

// The driver's full path in C:\WINDOWS\SYSTEM. It is passed beside the bare name "QRVXD.386" so
// that either form written in a device line matches.
const char kDriver[] = "C:\\WINDOWS\\SYSTEM\\QRVXD.386";

// An expected value of "" stands for "the text comes back unchanged", which also covers the
// empty-file case.
struct RewriteCase {
  const char* what;
  std::string text;
  std::string expected;  // the same text when nothing changes
};

TEST(CommentOutDevice, MatchesTheDriversLinesInTheDeviceSectionOnly) {
  const RewriteCase cases[] = {
      {"bare name with two leading blanks", "[386Enh]\r\n  device=QRVXD.386\r\n",
       "[386Enh]\r\n;  device=QRVXD.386\r\n"},
      {"full path, letters in another case", "[386enh]\r\nDEVICE=c:\\windows\\system\\qrvxd.386\r\n",
       "[386enh]\r\n;DEVICE=c:\\windows\\system\\qrvxd.386\r\n"},
      {"tabs before the line and the header", "\t[386Enh]\r\n\t device=QRVXD.386\r\n",
       "\t[386Enh]\r\n;\t device=QRVXD.386\r\n"},
      {"other drivers stay", "[386Enh]\r\ndevice=*vmm\r\ndevice=QRVXD.386X\r\ndevice=XQRVXD.386\r\n", ""},
      {"blanks around the name are not the name", "[386Enh]\r\ndevice= QRVXD.386\r\ndevice=QRVXD.386 \r\n", ""},
      {"other sections stay", "[boot]\r\ndevice=QRVXD.386\r\n[386Enh]\r\nkeyboard=*vkd\r\n[drivers]\r\ndevice=QRVXD.386\r\n",
       ""},
      {"a comment stays as it is", "[386Enh]\r\n;device=QRVXD.386\r\n", ""},
      {"every matching line", "[386Enh]\r\ndevice=QRVXD.386\r\n[x]\r\n[386Enh]\r\ndevice=C:\\WINDOWS\\SYSTEM\\QRVXD.386\r\n",
       "[386Enh]\r\n;device=QRVXD.386\r\n[x]\r\n[386Enh]\r\n;device=C:\\WINDOWS\\SYSTEM\\QRVXD.386\r\n"},
      {"a repeated header keeps the section open", "[386Enh]\r\n[386Enh]\r\ndevice=QRVXD.386\r\n",
       "[386Enh]\r\n[386Enh]\r\n;device=QRVXD.386\r\n"},
      {"a last line without CR is kept", "[386Enh]\r\ndevice=*vmm\r\ndevice=QRVXD.386",
       "[386Enh]\r\ndevice=*vmm\r\n;device=QRVXD.386"},
      {"line ends stay as they were", "[386Enh]\ndevice=QRVXD.386\rdevice=QRVXD.386\n\n",
       "[386Enh]\n;device=QRVXD.386\r;device=QRVXD.386\n\n"},
      {"long lines are neither cut nor lost",
       "[386Enh]\r\n" + std::string(300, 'x') + "\r\ndevice=QRVXD.386\r\n",
       "[386Enh]\r\n" + std::string(300, 'x') + "\r\n;device=QRVXD.386\r\n"},
      {"an empty file", "", ""},
      {"no device section", "[boot]\r\nshell=Explorer.exe\r\n", ""},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The first two rows show that both the bare name and the full path are matched, with letters
    // in any case.
    const SystemIniRewrite rewrite = CommentOutDevice(c.text, "QRVXD.386", kDriver, LeadBytes());
    const std::string expected = c.expected.empty() ? c.text : c.expected;
    EXPECT_EQ(expected, rewrite.text);
    // The changed flag must agree with whether the text actually differs, so a rewrite that
    // changes nothing must report false.
    EXPECT_EQ(expected != c.text, rewrite.changed);
  }
}

TEST(CommentOutDevice, AnEmptyNameMatchesNothing) {
  const std::string text = "[386Enh]\r\ndevice=\r\n";
  // The line "device=" has an empty value, yet an empty name and path must not match it.
  EXPECT_FALSE(CommentOutDevice(text, "", "", LeadBytes()).changed);
}

TEST(CommentOutDevice, ComparesDoubleByteCharactersExactly) {
  // The predicate marks 0x83 as a lead byte, so 0x83 0x61 and 0x83 0x41 are single characters that
  // must be compared byte for byte and not folded to one letter case.
  const LeadBytes leadBytes([](unsigned char byte) { return byte == 0x83; });
  // 0x83 0x61 and 0x83 0x41 are two different characters, although "a" and "A" are one letter.
  const std::string text = "[386Enh]\r\ndevice=\x83\x61.386\r\n";
  EXPECT_FALSE(CommentOutDevice(text, "\x83\x41.386", "", leadBytes).changed);
  EXPECT_TRUE(CommentOutDevice(text, "\x83\x61.386", "", leadBytes).changed);
}

TEST(DeviceShortName, IsThePathInTheSystemDirectoryElseTheWholePath) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\WINDOWS\\SYSTEM\\QRVXD.386", "QRVXD.386"},
      {"c:\\windows\\system\\Sub\\QRVXD.386", "Sub\\QRVXD.386"},
      {"C:\\WINDOWS\\SYSTEMX\\QRVXD.386", "C:\\WINDOWS\\SYSTEMX\\QRVXD.386"},
      {"C:\\APP\\QRVXD.386", "C:\\APP\\QRVXD.386"},
      {"C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\SYSTEM"},
  };
  // The system directory plus a backslash is stripped from the front, with letters in any case,
  // and what follows may include a sub-directory. SYSTEMX is a different directory, and the
  // directory itself has nothing after it, so in both cases the whole path comes back.
  for (const auto& [path, name] : cases) EXPECT_EQ(name, DeviceShortName(path, "C:\\WINDOWS\\SYSTEM", LeadBytes())) << path;
}

// machine keeps its files in a map. Each test starts with SYSTEM.INI holding kBefore.
class SystemIniReplacement : public ::testing::Test {
 protected:
  SystemIniReplacement() { machine.files[kSystemIni] = kBefore; }
  void Remove(const std::string& driver = kDriver) { RemoveSystemIniDevice(machine, run, driver); }

  static constexpr const char* kSystemIni = "C:\\WINDOWS\\SYSTEM.INI";
  static constexpr const char* kTemporary = "C:\\WINDOWS\\~QRVT383.TMP";
  // The last line, "last=1", has no line end, so each test also checks that this line survives the
  // rewrite.
  static constexpr const char* kBefore = "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\n  device=QRVXD.386\r\nlast=1";
  // The only difference from kBefore is the ";" placed ahead of the two blanks on the device line.
  static constexpr const char* kAfter = "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\n;  device=QRVXD.386\r\nlast=1";
  FakeSystemIniMachine machine;
  // The outcome of the run. Its restartRequested flag tells whether the replacement was put off
  // until the next start.
  WorkOutcome run;
};

TEST_F(SystemIniReplacement, ReplacesTheFileInOneStep) {
  Remove();
  EXPECT_EQ(kAfter, machine.files[kSystemIni]);
  // Exactly two calls are expected: the whole new text is written to the temporary file, and that
  // file then replaces SYSTEM.INI.
  EXPECT_EQ((Calls{"write " + std::string(kTemporary), "replace " + std::string(kTemporary) + " " + kSystemIni}),
            machine.calls);
  EXPECT_FALSE(run.restartRequested);
}

// When the replacement fails, SYSTEM.INI keeps kBefore, the temporary file keeps kAfter, the
// machine schedules the temporary file to replace SYSTEM.INI, and a restart is requested.
TEST_F(SystemIniReplacement, AFileThatCannotBeReplacedNowIsReplacedAtTheNextStart) {
  machine.replaceFails = true;
  Remove();
  EXPECT_EQ(kBefore, machine.files[kSystemIni]);
  EXPECT_EQ(kAfter, machine.files[kTemporary]);
  EXPECT_EQ(kSystemIni, machine.scheduled[kTemporary]);
  EXPECT_TRUE(run.restartRequested);
}

TEST_F(SystemIniReplacement, OnAnyFailureTheFileStaysAsItWasAndTheTemporaryFileGoes) {
  struct Case {
    const char* what;
    FileWrite write;
    bool replaceFails;
    bool scheduleFails;
  };
  const Case cases[] = {
      {"temporary file not created", FileWrite::kNotCreated, false, false},
      {"temporary file cut short", FileWrite::kCut, false, false},
      {"neither replaced nor scheduled", FileWrite::kWhole, true, true},
  };
  // The same machine and run are used for every case. So each comparison against a map holding
  // only SYSTEM.INI also shows that the case before it left no temporary file and no schedule
  // behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    machine.writeResult = c.write;
    machine.replaceFails = c.replaceFails;
    machine.scheduleFails = c.scheduleFails;
    Remove();
    EXPECT_EQ((std::map<std::string, std::string>{{kSystemIni, kBefore}}), machine.files);
    EXPECT_TRUE(machine.scheduled.empty());
    EXPECT_FALSE(run.restartRequested);
  }
}

TEST_F(SystemIniReplacement, NothingIsWrittenWhenNothingChanges) {
  // None of these paths gives a call. OTHER.386 is named in no line, the path is empty, or the
  // path is one byte longer than kLongestDriverPath. After that, an unreadable SYSTEM.INI must
  // stop even the driver that does match.
  const std::string paths[] = {"C:\\APP\\OTHER.386", "", std::string(kLongestDriverPath + 1, 'Q')};
  for (const std::string& path : paths) Remove(path);
  machine.unreadable.insert(kSystemIni);
  Remove();
  EXPECT_TRUE(machine.calls.empty());
  EXPECT_EQ(kBefore, machine.files[kSystemIni]);
}

TEST_F(SystemIniReplacement, TheSystemDirectoryIsTheMachines) {
  machine.systemDirectory = "D:\\SYS";
  machine.files[kSystemIni] = "[386Enh]\r\ndevice=DRV.386\r\n";
  // The short name is taken against the machine's directory D:\SYS, so "d:\sys\drv.386" becomes
  // "drv.386". That name matches the line "device=DRV.386" without regard to case. SYSTEM.INI is
  // still looked up at kSystemIni.
  Remove("d:\\sys\\drv.386");
  EXPECT_EQ("[386Enh]\r\n;device=DRV.386\r\n", machine.files[kSystemIni]);
}

}  // namespace
}  // namespace dellwyn
