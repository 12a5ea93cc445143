// The two case-insensitive comparisons side by side: byte by byte (log_text.h) and a whole
// character at a time (text_case.h). They agree on single-byte text and part where a
// double-byte character's second byte has the code of an ASCII letter. In Shift-JIS,
// 0x83 0x41 and 0x83 0x61 are two different katakana.
#include <gtest/gtest.h>

#include <string>

#include "text/character_scan.h"
#include "text/log_text.h"
#include "text/text_case.h"

namespace dellwyn {
namespace {

const LeadBytes kSingleByte;
const LeadBytes kShiftJis([](unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); });

TEST(CaseComparison, SameBytesAndSameCharactersPartOnlyOverDoubleByteCharacters) {
  const struct {
    const char* name;
    std::string a, b;
    bool sameBytes;
    bool sameCharactersShiftJis;
    bool sameCharactersSingleByte;
  } cases[] = {
      {"ASCII letters in either case", "C:\\Program Files", "c:\\PROGRAM FILES", true, true, true},
      {"a trailing backslash more", "C:\\A", "C:\\A\\", false, false, false},
      {"@ and ` are no letters", "@", "`", false, false, false},
      {"letters outside ASCII are not folded", "\xC0", "\xE0", false, false, false},
      {"the same double-byte character", "C:\\\x83\x41", "c:\\\x83\x41", true, true, true},
      {"two katakana whose second bytes are A and a", "C:\\\x83\x41", "C:\\\x83\x61", true, false, true},
      {"a kanji with a backslash second byte", "\x95\\x", "\x95\\X", true, true, true},
      {"the second bytes differ otherwise", "\x83\x41", "\x83\x42", false, false, false},
      {"both empty", "", "", true, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameBytesIgnoringCase(c.a, c.b), c.sameBytes) << c.name;
    EXPECT_EQ(SameBytesIgnoringCase(c.b, c.a), c.sameBytes) << c.name << " (turned round)";
    EXPECT_EQ(SameCharactersIgnoringCase(c.a, c.b, kShiftJis), c.sameCharactersShiftJis) << c.name;
    EXPECT_EQ(SameCharactersIgnoringCase(c.b, c.a, kShiftJis), c.sameCharactersShiftJis) << c.name << " (turned round)";
    EXPECT_EQ(SameCharactersIgnoringCase(c.a, c.b, kSingleByte), c.sameCharactersSingleByte) << c.name;
  }
}

TEST(CaseComparison, PrefixesByBytesAndByCharacters) {
  const struct {
    const char* name;
    std::string text, prefix;
    bool bytes;
    bool charactersShiftJis;
  } cases[] = {
      {"a folder and a file in it", "C:\\WINDOWS\\SYSTEM\\X.DLL", "c:\\windows\\", true, true},
      {"a longer prefix", "C:\\A", "C:\\A\\", false, false},
      {"a katakana's second byte in the other case", "C:\\\x83\x61\\X", "C:\\\x83\x41\\", true, false},
      // A prefix that ends on a lead byte cuts the text's character in two.
      {"a prefix ending inside a character", "C:\\\x83\x41X", "C:\\\x83", true, false},
      {"the empty prefix", "C:\\", "", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartsWithBytesIgnoringCase(c.text, c.prefix), c.bytes) << c.name;
    EXPECT_EQ(StartsWithCharactersIgnoringCase(c.text, c.prefix, kShiftJis), c.charactersShiftJis) << c.name;
    EXPECT_EQ(StartsWithCharactersIgnoringCase(c.text, c.prefix, kSingleByte), c.bytes) << c.name << " (single-byte)";
  }
}

TEST(CaseComparison, SuffixesByBytes) {
  const struct {
    std::string text, suffix;
    bool ends;
  } cases[] = {
      {"C:\\WINDOWS\\APP.ini", ".INI", true},
      {"C:\\WINDOWS\\APP.INX", ".INI", false},
      {"INI", ".INI", false},
      {"\x83\x61.INI", "\x83\x41.ini", true},
  };
  for (const auto& c : cases) EXPECT_EQ(EndsWithBytesIgnoringCase(c.text, c.suffix), c.ends) << c.text;
}

}  // namespace
}  // namespace dellwyn
