// The double-byte-aware character scan that the log reader and the path helpers share. In
// Shift-JIS, 0x95 0x5C is one kanji and 0x81 0x7E the sign "×": their second bytes have the
// codes of "\" and "~" and must never be found as such.
#include "text/character_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dellwyn {
namespace {

const LeadBytes kSingleByte;
const LeadBytes kShiftJis([](unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); });

const std::size_t npos = std::string::npos;

// The offsets at which the scan finds characters beginning, walking the whole text; the walk
// must end exactly at the text's end.
std::vector<std::size_t> CharacterStarts(const std::string& text, const LeadBytes& leadBytes) {
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  for (; at < text.size(); at = NextCharacter(text, at, leadBytes)) starts.push_back(at);
  EXPECT_EQ(at, text.size()) << "stepped past the end";
  return starts;
}

TEST(CharacterScanTest, CharactersBeginWhereTheCodePageSays) {
  const struct {
    const char* name;
    std::string text;
    const LeadBytes& leadBytes;
    std::vector<std::size_t> starts;
  } cases[] = {
      {"single-byte code page", "A\x95\\B", kSingleByte, {0, 1, 2, 3}},
      {"kanji with a backslash trail byte", "A\x95\\B", kShiftJis, {0, 1, 3}},
      {"two double-byte characters in a row", "\x81~\x95\\", kShiftJis, {0, 2}},
      {"lead byte at the very end", "AB\x95", kShiftJis, {0, 1, 2}},
      {"lead byte alone", "\x95", kShiftJis, {0}},
      {"embedded zero bytes advance", std::string("A\0\0B", 4), kShiftJis, {0, 1, 2, 3}},
      {"a lead byte does not take a zero byte along", std::string("\x95\0\\", 3), kShiftJis, {0, 1, 2}},
      {"empty", "", kShiftJis, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CharacterStarts(c.text, c.leadBytes), c.starts) << c.name;
}

TEST(CharacterScanTest, SearchesFindWholeCharactersOnly) {
  const struct {
    const char* name;
    std::string text;
    char wanted;
    const LeadBytes& leadBytes;
    std::size_t first;  // FindCharacter from the start
    std::size_t last;   // FindLastCharacter over the whole text
  } cases[] = {
      {"trail byte 5C is no backslash", "C:\\X\x95\\", '\\', kShiftJis, 2, 2},
      {"a real backslash after the kanji", "C:\\X\x95\\\\Y", '\\', kShiftJis, 2, 6},
      {"trail byte 7E is no tilde", "\x81~.TXT", '~', kShiftJis, npos, npos},
      {"a real tilde after the sign", "\x81~~1", '~', kShiftJis, 2, 2},
      {"the bar as a trail byte", "A\x81|B|", '|', kShiftJis, 4, 4},
      {"bytewise in a single-byte code page", "C:\\X\x95\\", '\\', kSingleByte, 2, 5},
      {"nothing to find", "ABC", '\\', kShiftJis, npos, npos},
      {"after an embedded zero", std::string("A\0\\", 3), '\\', kShiftJis, 2, 2},
      {"empty", "", '\\', kShiftJis, npos, npos},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindCharacter(c.text, c.wanted, c.leadBytes), c.first) << c.name;
    EXPECT_EQ(FindLastCharacter(c.text, c.wanted, c.leadBytes), c.last) << c.name;
  }
}

TEST(CharacterScanTest, SearchesKeepToTheirBounds) {
  const std::string path = "A\\B\x95\\\\C\\";  // backslashes at 1, 5 and 7; 0x5C at 4 as well
  const struct {
    const char* name;
    const LeadBytes& leadBytes;
    std::size_t firstFrom2;   // FindCharacter from offset 2
    std::size_t lastBefore5;  // FindLastCharacter below offset 5
  } cases[] = {
      {"Shift-JIS", kShiftJis, 5, 1},
      {"single-byte", kSingleByte, 4, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindCharacter(path, '\\', c.leadBytes, 2), c.firstFrom2) << c.name;
    EXPECT_EQ(FindCharacter(path, '\\', c.leadBytes, path.size()), npos) << c.name;
    EXPECT_EQ(FindLastCharacter(path, '\\', c.leadBytes, 5), c.lastBefore5) << c.name;
    EXPECT_EQ(FindLastCharacter(path, '\\', c.leadBytes, 1), npos) << c.name;
    EXPECT_EQ(FindLastCharacter(path, '\\', c.leadBytes, 0), npos) << c.name;
  }
}

TEST(CharacterScanTest, LastCharacterBeginsAtItsLeadByte) {
  const struct {
    std::string text;
    const LeadBytes& leadBytes;
    std::size_t last;
  } cases[] = {
      {"C:\\X\x95\\", kShiftJis, 4},
      {"C:\\X\x95\\", kSingleByte, 5},
      {"C:\\X\\", kShiftJis, 4},
      {"AB\x95", kShiftJis, 2},
      {"", kShiftJis, npos},
  };
  for (const auto& c : cases) EXPECT_EQ(LastCharacter(c.text, c.leadBytes), c.last) << c.text;
}

}  // namespace
}  // namespace dellwyn
