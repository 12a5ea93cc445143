// The canonical form of paths and registry keys from an installation log: what it accepts,
// and every other spelling of a folder it refuses. A path the table accepts must name exactly
// one thing however the system reads it.
#include <gtest/gtest.h>

#include <string>

#include "text/canonical_path.h"
#include "text/program_text.h"
#include "log/core/removable_ini_file.h"

namespace dellwyn {
namespace {

using std::string_literals::operator""s;

constexpr PathKind kFile = PathKind::kFile;
constexpr PathKind kPattern = PathKind::kFilePattern;
constexpr PathKind kDirectory = PathKind::kDirectory;
constexpr PathKind kSubdirectory = PathKind::kSubdirectory;

struct PathCase {
  std::string path;
  PathKind kind;
  bool canonical;
};

TEST(CanonicalPath, SoundPathsOfEachKind) {
  const PathCase cases[] = {
      {"C:\\APP\\DEMO.EXE", kFile, true},
      {"c:\\Program Files\\Demo Writer\\WRITER.EXE", kFile, true},
      {"C:\\PROGRA~1\\DEMOWR~1\\WRITER.EXE", kFile, true},  // short names
      {"C:\\APP\\.profile", kFile, true},                     // a dot inside or first is a name
      {"C:\\APP\\ LEADING", kFile, true},
      {"C:\\APP\\a.b.c", kFile, true},
      {"\\\\server\\share\\dir\\file.txt", kFile, true},
      {"C:\\APP\\*.DLL", kPattern, true},
      {"C:\\APP\\DATA?.*", kPattern, true},
      {"C:\\*.*", kPattern, true},
      {"C:\\APP\\DEMO.EXE", kPattern, true},
      {"\\\\server\\share\\*.*", kPattern, true},
      {"C:\\", kDirectory, true},
      {"C:\\APP", kDirectory, true},
      {"C:\\APP\\", kDirectory, true},
      {"\\\\server\\share", kDirectory, true},
      {"\\\\server\\share\\", kDirectory, true},
      {"\\\\server\\share\\dir\\", kDirectory, true},
      {"C:\\APP", kSubdirectory, true},
      {"C:\\APP\\", kSubdirectory, true},
      {"\\\\server\\share\\dir", kSubdirectory, true},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(PathFormFault(c.path, c.kind, LeadBytes()), nullptr) << c.path;
  }
}

TEST(CanonicalPath, EveryOtherSpellingIsRefused) {
  const PathCase cases[] = {
      // Dot components and names the system trims.
      {"C:\\.\\*.*", kPattern, false},
      {"C:\\.", kDirectory, false},
      {"C:\\APP\\..\\WINDOWS\\*.*", kPattern, false},
      {"C:\\APP\\..", kDirectory, false},
      {"C:\\WINDOWS.\\*.*", kPattern, false},
      {"C:\\WINDOWS...\\X.DLL", kFile, false},
      {"C:\\APP \\X", kFile, false},
      {"C:\\APP\\X ", kFile, false},
      {"C:\\APP\\X.", kFile, false},
      {"C:\\APP\\ \\X", kFile, false},
      // Empty components.
      {"C:\\\\WINDOWS\\*.*", kPattern, false},
      {"C:\\APP\\\\X.DLL", kFile, false},
      {"C:\\APP\\\\", kDirectory, false},
      {"C:\\\\", kDirectory, false},
      {"C:\\APP\\", kFile, false},  // a file never ends in a backslash
      {"C:\\APP\\", kPattern, false},
      {"C:\\", kFile, false},       // a root names no file
      {"\\\\server\\share", kFile, false},
      {"C:\\", kSubdirectory, false},  // no installation makes a root
      {"\\\\server\\share\\", kSubdirectory, false},
      {"C:\\APP\\\\", kSubdirectory, false},
      // Other separators and device prefixes.
      {"C:\\WINDOWS/SYSTEM32", kDirectory, false},
      {"C:/WINDOWS", kDirectory, false},
      {"//server/share/x", kFile, false},
      {"\\\\?\\C:\\Windows", kDirectory, false},
      {"\\\\.\\C:\\Windows", kDirectory, false},
      {"\\\\?\\UNC\\server\\share\\x", kFile, false},
      {"\\\\??\\C:\\Windows", kDirectory, false},
      {"\\\\.\\PhysicalDrive0", kFile, false},
      // Not absolute.
      {"C:APP\\X", kFile, false},
      {"C:", kDirectory, false},
      {"APP\\X", kFile, false},
      {"X.DLL", kFile, false},
      {"\\WINDOWS\\X.DLL", kFile, false},
      {"", kFile, false},
      {"", kDirectory, false},
      {"1:\\APP\\X", kFile, false},
      // Network paths without a share.
      {"\\\\server", kDirectory, false},
      {"\\\\server\\", kDirectory, false},
      {"\\\\", kDirectory, false},
      {"\\\\\\share\\x", kFile, false},
      // Colons past the drive: streams, a second drive.
      {"C:\\APP\\X:stream", kFile, false},
      {"C:\\APP\\X::$DATA", kFile, false},
      {"C:\\APP\\C:\\WINDOWS", kDirectory, false},
      {"\\\\server\\C:\\x", kFile, false},
      // Wildcards anywhere but the last component of a pattern.
      {"C:\\WIN*\\X.DLL", kPattern, false},
      {"C:\\WIN?OWS\\*.*", kPattern, false},
      {"C:\\APP\\*.DLL", kFile, false},
      {"C:\\APP\\*", kDirectory, false},
      {"\\\\server\\*\\x", kPattern, false},
      {"\\\\*\\share\\x", kPattern, false},
      // Characters no name can hold; the system reads "<", ">" and '"' as wildcards too.
      {"C:\\APP\\<.DLL", kPattern, false},
      {"C:\\APP\\X>", kFile, false},
      {"C:\\APP\\\"X\"", kFile, false},
      {"C:\\APP\\X|Y", kFile, false},
      // Control characters and NUL.
      {"C:\\APP\\X\tY", kFile, false},
      {"C:\\APP\\X\rY", kFile, false},
      {"C:\\APP\\X\x7FY", kFile, false},
      {"C:\\APP\\X\x01", kFile, false},
      {"C:\\WINDOWS\0\\APP\\X.DLL"s, kFile, false},
      {"C:\\APP\\X.DLL\0"s, kFile, false},
      {"\0C:\\APP"s, kDirectory, false},
  };
  for (const PathCase& c : cases) {
    const char* fault = PathFormFault(c.path, c.kind, LeadBytes());
    EXPECT_NE(fault, nullptr) << c.path;
    EXPECT_FALSE(IsCanonicalPath(c.path, c.kind, LeadBytes())) << c.path;
  }
}

TEST(CanonicalPath, NamesTheRuleABadPathBreaks) {
  EXPECT_STREQ(PathFormFault("C:\\APP\\..\\X", kFile, LeadBytes()), "a \".\" or \"..\" component");
  EXPECT_STREQ(PathFormFault("\\\\?\\C:\\X", kFile, LeadBytes()), "a device prefix");
  EXPECT_STREQ(PathFormFault("C:\\APP\\\\X", kFile, LeadBytes()), "an empty component");
  EXPECT_STREQ(PathFormFault("C:\\WIN*\\X", kPattern, LeadBytes()), "a wildcard outside the last component");
  EXPECT_STREQ(PathFormFault("APP\\X", kFile, LeadBytes()), "not an absolute drive or network path");
}

// In Shift-JIS the second byte of a character can be 0x5C, the code of "\", or the code of
// a blank-free letter; only whole characters are separators, dots and blanks.
TEST(CanonicalPath, DoubleByteCharactersAreScannedWhole) {
  const LeadBytes shiftJis([](unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0; });
  // "\x95\x5C" is one character (a kanji), not a name and a separator.
  EXPECT_TRUE(IsCanonicalPath("C:\\\x95\x5C\\X.DLL", kFile, shiftJis));
  EXPECT_TRUE(IsCanonicalPath("C:\\APP\\\x95\x5C", kFile, shiftJis));
  // Read bytewise, that character would end the component and leave an empty one.
  EXPECT_FALSE(IsCanonicalPath("C:\\APP\\\x95\x5C", kFile, LeadBytes()));
  // The same byte as a character of its own still separates.
  EXPECT_FALSE(IsCanonicalPath("C:\\APP\\\x5C\\X", kFile, shiftJis));
  // A double-byte character ending a component is no dot or blank...
  EXPECT_TRUE(IsCanonicalPath("C:\\\x81\x40\\X", kFile, shiftJis));
  // ...but a lead byte with nothing after it is a broken character.
  EXPECT_FALSE(IsCanonicalPath("C:\\APP\\X\x95", kFile, shiftJis));
  // A NUL after a lead byte is a NUL all the same.
  EXPECT_FALSE(IsCanonicalPath("C:\\APP\\\x95\0X"s, kFile, shiftJis));
}

TEST(CanonicalRegistryKey, EmptyComponentsAndNulAreRefused) {
  struct Case {
    std::string key;
    bool canonical;
  };
  const Case cases[] = {
      {"Software\\Marlet Solutions\\Demo", true},
      {"Software", true},
      {"Software\\My.App \\ x", true},  // dots and blanks are a key's own business
      {"", false},
      {"\\Software\\Demo", false},
      {"Software\\Demo\\", false},
      {"Software\\\\Demo", false},
      {"\\", false},
      {"Software\\Demo\0\\Sub"s, false},
      {"Software\0"s, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegistryKeyFault(c.key, LeadBytes()) == nullptr, c.canonical) << c.key;
  }
  const LeadBytes shiftJis([](unsigned char byte) { return byte >= 0x81 && byte <= 0x9F; });
  EXPECT_EQ(nullptr, RegistryKeyFault("Software\\\x95\x5C", shiftJis));
  EXPECT_NE(nullptr, RegistryKeyFault("Software\\\x95\x5C", LeadBytes()));
}

TEST(FolderOfFile, IsWhereAProgramRuns) {
  EXPECT_EQ(FolderOfFile("C:\\APP\\X.EXE", LeadBytes()), "C:\\APP");
  EXPECT_EQ(FolderOfFile("C:\\X.EXE", LeadBytes()), "C:\\");
  EXPECT_EQ(FolderOfFile("\\\\server\\share\\X.EXE", LeadBytes()), "\\\\server\\share");
  EXPECT_EQ(FolderOfFile("X.EXE", LeadBytes()), "");
  const LeadBytes shiftJis([](unsigned char byte) { return byte == 0x95; });
  EXPECT_EQ(FolderOfFile("C:\\APP\\\x95\x5C.EXE", shiftJis), "C:\\APP");
}

TEST(ProgramText, AProgramMustBeAbleToStandInSomeCut) {
  struct Case {
    std::string text;
    bool runnable;
  };
  const Case cases[] = {
      {"C:\\APP\\CLEANUP.EXE /quiet", true},
      {"C:\\Program Files\\Demo Writer\\CLEANUP.EXE /quiet", true},
      {"C:\\APP\\SETUP.EXE /x \"C:\\APP\\A B\"", true},
      {"CLEANUP.EXE /quiet", true},  // no path: left to the run, which finds no program in it
      {"", true},
      {"C:\\APP\\..\\WINDOWS\\CMD.EXE /c", false},
      {"\\\\?\\C:\\WINDOWS\\CMD.EXE", false},
      {"APP\\CLEANUP.EXE", false},
      {"\"C:\\APP\\CLEANUP.EXE\" /quiet", false},
      {"C:\\APP\\CLEANUP.EXE /x\0 & del"s, false},
      {"C:\\APP\\CLEANUP.EXE /x\r\n", false},
      {"NOTEPAD.EXE \x1B", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramTextFault(c.text, LeadBytes()) == nullptr, c.runnable) << c.text;
  }
}

TEST(RemovableIniFile, OnlyAnIniFileOfItsOwn) {
  EXPECT_EQ(IniFileRemovalFault("C:\\APP\\DEMO.INI", LeadBytes()), nullptr);
  EXPECT_EQ(IniFileRemovalFault("C:\\WINDOWS\\demo.ini", LeadBytes()), nullptr);
  EXPECT_EQ(IniFileRemovalFault("C:\\WINDOWS\\WINFILE.INI", LeadBytes()), nullptr);
  for (const char* path : {"C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\win.ini", "C:\\WINDOWS\\SYSTEM.INI",
                           "C:\\WINDOWS\\CONTROL.INI", "C:\\WINDOWS\\PROGMAN.INI", "C:\\WINDOWS\\PROTOCOL.INI",
                           "C:\\APP\\SYSTEM.INI"}) {
    EXPECT_STREQ(IniFileRemovalFault(path, LeadBytes()), "an INI file of the system's own") << path;
  }
  for (const char* path : {"C:\\APP\\DEMO.EXE", "C:\\APP\\DEMO.INI.BAK", "C:\\APP\\INI", "C:\\APP\\.INI",
                           "C:\\APP\\DEMOINI", "C:\\WINDOWS\\SYSTEM32\\CONFIG\\SYSTEM"}) {
    EXPECT_STREQ(IniFileRemovalFault(path, LeadBytes()), "not an INI file") << path;
  }
}

}  // namespace
}  // namespace dellwyn
