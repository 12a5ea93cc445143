// Shortening a progress text's path line to the width of its control.
#include "text/fit_path_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dellwyn {
namespace {

// Every character 6 pixels wide, as a fixed-width font would draw it.
int FixedWidth(const std::string& text) { return static_cast<int>(text.size()) * 6; }

TEST(FitPathText, LeavesALineThatFitsAsItIs) {
  std::string text = "Removing File:\r\nC:\\APP\\A.EXE";
  FitPathText(text, 6 * 40, FixedWidth);
  EXPECT_EQ("Removing File:\r\nC:\\APP\\A.EXE", text);
}

TEST(ShortenPathLine, FollowsTheComponentsThenTheEnd) {
  std::string line = "C:\\Program Files\\Some App\\file.exe";
  const std::vector<std::string> steps = {
      "C:\\...\\Some App\\file.exe", "C:\\...\\...\\file.exe", "C:\\...\\...\\file...",
      "C:\\...\\...\\fil...",        "C:\\...\\...\\fi...",    "C:\\...\\...\\f...",
      "C:\\...\\...\\...",           "C:\\...\\......",        "C:\\...\\.....",
  };
  for (const std::string& expected : steps) {
    ASSERT_TRUE(ShortenPathLine(line));
    EXPECT_EQ(expected, line);
  }
}

TEST(ShortenPathLine, StopsAtThreeCharacters) {
  std::string line = "abcd";
  EXPECT_TRUE(ShortenPathLine(line));
  EXPECT_EQ("...", line);
  EXPECT_FALSE(ShortenPathLine(line));
  EXPECT_EQ("...", line);
  std::string empty;
  EXPECT_FALSE(ShortenPathLine(empty));
}

TEST(FitPathText, ShortensOnlyTheSecondLineUntilItIsNarrower) {
  std::string text = "Removing File:\r\n\r\nC:\\Program Files\\Some App\\file.exe";
  // 20 characters do not fit in 120 pixels: the line must become narrower, not equal.
  FitPathText(text, 6 * 20, FixedWidth);
  EXPECT_EQ("Removing File:\r\n\r\nC:\\...\\...\\file.exe", text);
}

TEST(FitPathText, ASingleLineIsThePathLine) {
  std::string text = "C:\\Program Files\\Some App\\file.exe";
  FitPathText(text, 6 * 25, FixedWidth);
  EXPECT_EQ("C:\\...\\Some App\\file.exe", text);
}

TEST(FitPathText, EndsWhenEvenThreeCharactersAreTooWide) {
  std::string text = "Removing:\nC:\\Program Files\\Some App\\file.exe";
  FitPathText(text, 1, FixedWidth);
  EXPECT_EQ("Removing:\n...", text);
}

TEST(FitPathText, WorksOnTheFirst255CharactersOfAVeryLongLine) {
  std::string text = "Removing:\r\n" + std::string(2000, 'x');
  std::vector<std::size_t> measured;
  FitPathText(text, 6 * 100, [&](const std::string& line) {
    measured.push_back(line.size());
    return FixedWidth(line);
  });
  EXPECT_EQ("Removing:\r\n" + std::string(96, 'x') + "...", text);
  ASSERT_GE(measured.size(), 2u);
  EXPECT_EQ(2000u, measured[0]);
  EXPECT_EQ(255u, measured[1]);
}

}  // namespace
}  // namespace dellwyn

namespace dellwyn {
namespace {

// Shift-JIS: 0x83 begins a character whose second byte may be 0x5C, the code of "\".
const LeadBytes kShiftJisLike([](unsigned char byte) { return byte >= 0x81 && byte <= 0x9F; });

TEST(ShortenPathLine, StepsOverTheSecondByteOfADoubleByteCharacter) {
  // The component "AB" + one double-byte character + "CD" is five characters long; its
  // second byte is no backslash.
  std::string line = "C:\\AB\x83\x5C" "CD\\file.exe";
  ASSERT_TRUE(ShortenPathLine(line, kShiftJisLike));
  EXPECT_EQ("C:\\...\\file.exe", line);
}

TEST(ShortenPathLine, CutsWholeCharactersAtTheEnd) {
  std::string line = "abcd\x83\x41";
  ASSERT_TRUE(ShortenPathLine(line, kShiftJisLike));
  EXPECT_EQ("a...", line);
  std::string bytewise = "abcd\x83\x41";
  ASSERT_TRUE(ShortenPathLine(bytewise));
  EXPECT_EQ("ab...", bytewise);
}

TEST(FitPathText, CutsAVeryLongLineBeforeACharacterThatWouldReachPast255Bytes) {
  // 254 single bytes, then a double-byte character across the 255th and 256th byte.
  std::string text = std::string(254, 'x') + "\x83\x41" + "tail";
  std::vector<std::size_t> measured;
  FitPathText(text, 1 << 30 /* measured: never fits before the cut */, [&](const std::string& line) {
    measured.push_back(line.size());
    return measured.size() == 1 ? 1 << 30 : 0;
  }, kShiftJisLike);
  ASSERT_EQ(2u, measured.size());
  EXPECT_EQ(254u, measured[1]);
  EXPECT_EQ(std::string(254, 'x'), text);
}

}  // namespace
}  // namespace dellwyn
