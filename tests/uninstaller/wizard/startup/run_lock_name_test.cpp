// The name of the lock that keeps two runs of one installation apart: made of what the log's
// folder is and the log's name, the same for every spelling of them, different for anything
// else, and always a name the system takes.
#include "wizard/startup/core/run_lock_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace dellwyn {
namespace {

// A default-made LeadBytes, which these cases use for a code page where no byte begins a
// double-byte character: with it, the 0x5C after 0x83 is a backslash of its own.
const LeadBytes kSingleByte;
// Shift-JIS: 0x81 to 0x9F begin a double-byte character, whose second byte may have the code
// of "\" (0x5C) or of a small letter.
const LeadBytes kShiftJisLike([](unsigned char byte) { return byte >= 0x81 && byte <= 0x9F; });

// One path given to PlaceOfLog and what it must give back; folder and name are compared only when
// found is true. leadBytes is a reference, so every case names one of the two LeadBytes objects
// above, which live as long as the program.
struct PlaceCase {
  const char* what;
  std::string fullPath;
  const LeadBytes& leadBytes;
  bool found;
  std::string folder;
  std::string name;
};

// The folder keeps its trailing backslash only at a root: "C:\INSTALL.LOG" gives "C:\" and
// "\\server\share\INSTALL.LOG" gives "\\server\share\", while "C:\Program Files\App\INSTALL.LOG"
// gives "C:\Program Files\App". With kShiftJisLike, 0x83 0x5C is one character, so the cut falls
// at the backslash before it. With kSingleByte the same bytes cut after 0x83, giving "C:\App\"
// plus 0x83 and ".LOG". A path ending in a backslash, or with none, gives no place.
const PlaceCase kPlaces[] = {
    {"a log in a folder", "C:\\Program Files\\App\\INSTALL.LOG", kSingleByte, true, "C:\\Program Files\\App",
     "INSTALL.LOG"},
    {"a log in a drive's root keeps the root's backslash", "C:\\INSTALL.LOG", kSingleByte, true, "C:\\", "INSTALL.LOG"},
    {"a log in a share's root keeps its backslash", "\\\\server\\share\\INSTALL.LOG", kSingleByte, true,
     "\\\\server\\share\\", "INSTALL.LOG"},
    {"a log in a share's folder", "\\\\server\\share\\App\\INSTALL.LOG", kSingleByte, true, "\\\\server\\share\\App",
     "INSTALL.LOG"},
    {"a folder whose name ends in a second byte like a backslash", "C:\\\x83\x5C\\INSTALL.LOG", kShiftJisLike, true,
     "C:\\\x83\x5C", "INSTALL.LOG"},
    {"a name whose last character has a second byte like a backslash", "C:\\App\\\x83\x5C.LOG", kShiftJisLike, true,
     "C:\\App", "\x83\x5C.LOG"},
    {"the same bytes in a single-byte code page", "C:\\App\\\x83\x5C.LOG", kSingleByte, true, "C:\\App\\\x83", ".LOG"},
    {"no name after the last backslash", "C:\\App\\", kSingleByte, false, "", ""},
    {"no backslash at all", "INSTALL.LOG", kSingleByte, false, "", ""},
};

// ASSERT_EQ ends the test at the first case whose found is wrong, so later cases are then not
// checked; c.what names the case in every failure.
TEST(PlaceOfLog, CutsAtTheLastWholeBackslash) {
  for (const PlaceCase& c : kPlaces) {
    const std::optional<LogPlace> place = PlaceOfLog(c.fullPath, c.leadBytes);
    ASSERT_EQ(c.found, place.has_value()) << c.what;
    if (!place) continue;
    EXPECT_EQ(c.folder, place->folder) << c.what;
    EXPECT_EQ(c.name, place->name) << c.what;
  }
}

// Only ASCII letters are raised: "caf\xe9" keeps its 0xE9. With kShiftJisLike the 0x61 after the
// lead byte 0x83 is a second byte and stays; with kSingleByte the same 0x61 is a letter and
// becomes 0x41.
TEST(FoldedName, UpperCasesLettersButNeverASecondByte) {
  const struct {
    std::string name;
    const LeadBytes& leadBytes;
    std::string folded;
  } cases[] = {
      {"install.log", kSingleByte, "INSTALL.LOG"},     {"Install Log 2.txt", kSingleByte, "INSTALL LOG 2.TXT"},
      {"caf\xe9.log", kSingleByte, "CAF\xe9.LOG"},     {"\x83\x61x.log", kShiftJisLike, "\x83\x61X.LOG"},
      {"\x83\x61x.log", kSingleByte, "\x83\x41X.LOG"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.folded, FoldedName(c.name, c.leadBytes)) << c.name;
}

// An installation whose folder is known by its volume and file numbers; folderPath is left as
// default-made.
LockedInstallation InFolder(std::uint32_t volume, std::uint64_t file, const std::string& logName) {
  LockedInstallation installation;
  installation.folder = FolderNumber{volume, file};
  installation.logName = logName;
  return installation;
}

// An installation whose folder is known only by its path; folder stays empty, which the test at
// the end uses to expect the "P" form of the name.
LockedInstallation ByPath(const std::string& folderPath, const std::string& logName) {
  LockedInstallation installation;
  installation.folderPath = folderPath;
  installation.logName = logName;
  return installation;
}

// leadBytes defaults to kSingleByte, so only the two cases that name kShiftJisLike read their
// names as double-byte.
struct PairCase {
  const char* what;
  LockedInstallation first;
  LockedInstallation second;
  bool same;
  const LeadBytes& leadBytes = kSingleByte;
};

// The last two cases have the same bytes and differ only in leadBytes: read as one double-byte
// character, 0x61 and 0x41 stay apart; read as single bytes they are letters and fold to one name.
// The high-half case checks that all 64 bits of the file number reach the name, not only the low
// 32.
const PairCase kPairs[] = {
    {"the same folder and name", InFolder(0x1234ABCD, 42, "INSTALL.LOG"), InFolder(0x1234ABCD, 42, "INSTALL.LOG"),
     true},
    {"the name in other letter case", InFolder(0x1234ABCD, 42, "INSTALL.LOG"), InFolder(0x1234ABCD, 42, "install.Log"),
     true},
    {"another log in the same folder", InFolder(0x1234ABCD, 42, "INSTALL.LOG"),
     InFolder(0x1234ABCD, 42, "INSTALL2.LOG"), false},
    {"the record's name is not the log's", InFolder(0x1234ABCD, 42, "INSTALL.LOG"),
     InFolder(0x1234ABCD, 42, "INSTALL.LOG.progress"), false},
    {"another folder of the same volume", InFolder(0x1234ABCD, 42, "INSTALL.LOG"),
     InFolder(0x1234ABCD, 43, "INSTALL.LOG"), false},
    {"the same number on another volume", InFolder(0x1234ABCD, 42, "INSTALL.LOG"),
     InFolder(0x1234ABCE, 42, "INSTALL.LOG"), false},
    {"numbers that differ only in their high half", InFolder(1, 0x0000000100000002ull, "A.LOG"),
     InFolder(1, 0x0000000200000002ull, "A.LOG"), false},
    {"a folder known by its path in other letter case", ByPath("C:\\Program Files\\App", "INSTALL.LOG"),
     ByPath("c:\\PROGRAM FILES\\app", "install.log"), true},
    {"another folder known by its path", ByPath("C:\\Program Files\\App", "INSTALL.LOG"),
     ByPath("C:\\Program Files\\App2", "INSTALL.LOG"), false},
    {"a folder by its path is not a folder by its number", ByPath("C:\\APP", "INSTALL.LOG"),
     InFolder(0, 0, "INSTALL.LOG"), false},
    {"double-byte names that differ in a second byte", InFolder(7, 9, "\x83\x61.LOG"), InFolder(7, 9, "\x83\x41.LOG"),
     false, kShiftJisLike},
    {"the same bytes as single-byte characters", InFolder(7, 9, "\x83\x61.LOG"), InFolder(7, 9, "\x83\x41.LOG"), true},
};

// Both installations of a pair are named with the same lead bytes; on failure both names are
// printed.
TEST(RunLockName, TheSameInstallationHasOneNameAndAnotherHasAnother) {
  for (const PairCase& c : kPairs) {
    const std::string first = RunLockName(c.first, c.leadBytes);
    const std::string second = RunLockName(c.second, c.leadBytes);
    EXPECT_EQ(c.same, first == second) << c.what << ": " << first << " and " << second;
  }
}

// True only for a non-empty string made wholly of 0-9 and A-F, so lower-case hex digits fail.
bool IsUpperHex(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// Traced lengths: "Dellwyn.Installation." is 21 characters; the number form adds 8 hex, a dot, 16
// hex, a dot and 16 hex, 42 in all, so 63; the path form adds "P", 16 hex, a dot and 16 hex, so
// 55. Both fit under 64.
TEST(RunLockName, IsShortWithoutBackslashAndShowsTheFolderNumbers) {
  // longPath is 3 + 240 + 1 + 200 = 444 characters; with a 255-character name it checks that the
  // name's length does not grow with its input.
  const std::string longName(255, 'x');
  const std::string longPath = "C:\\" + std::string(240, 'p') + "\\" + std::string(200, 'q');
  const LockedInstallation installations[] = {
      InFolder(0x1234ABCD, 0x0001000000000005ull, "INSTALL.LOG"),
      InFolder(0xFFFFFFFF, ~0ull, longName),
      ByPath(longPath, longName),
      ByPath("C:\\", "\x83\x5C.LOG"),
  };
  for (const LockedInstallation& installation : installations) {
    const std::string name = RunLockName(installation, kShiftJisLike);
    EXPECT_LE(name.size(), 64u) << name;
    EXPECT_EQ(std::string::npos, name.find('\\')) << name;
    ASSERT_EQ(0u, name.find("Dellwyn.Installation.")) << name;
    const std::string rest = name.substr(std::string("Dellwyn.Installation.").size());
    const std::size_t dot = rest.rfind('.');
    ASSERT_NE(std::string::npos, dot) << name;
    EXPECT_EQ(16u, rest.size() - dot - 1) << name;
    EXPECT_TRUE(IsUpperHex(rest.substr(dot + 1))) << name;
    // A set folder means the number form: for 0x1234ABCD and 0x0001000000000005 the part before
    // the last dot must be "1234ABCD.0001000000000005".
    if (installation.folder) {
      char numbers[32];
      std::snprintf(numbers, sizeof numbers, "%08X.%016llX", static_cast<unsigned>(installation.folder->volume),
                    static_cast<unsigned long long>(installation.folder->file));
      EXPECT_EQ(numbers, rest.substr(0, dot)) << name;
    } else {
      EXPECT_EQ('P', rest[0]) << name;
      // The dot sits at index 17 of rest, so exactly 16 hex digits lie between the "P" and it.
      EXPECT_EQ(16u, dot - 1) << name;
      EXPECT_TRUE(IsUpperHex(rest.substr(1, dot - 1))) << name;
    }
  }
}

}  // namespace
}  // namespace dellwyn
