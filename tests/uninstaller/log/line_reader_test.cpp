/*
 * Unit tests of LogLineReader over bytes in memory. AllLines reads until a read answers 0 and
 * records each line's text, result and LineStart. The tests cover how CR, LF and empty lines split
 * the text, and what the result says about a line's end. They also cover the keep-empty mode, the
 * cutting of long lines, lines that straddle the reader's 16,384-byte fills, the offset after
 * leading line feeds, and how BytesTaken grows fill by fill.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/core/file_byte_source.h"
#include "log/core/log_line_reader.h"

namespace dellwyn {
namespace {

struct Line {
  std::string text;
  int result;
  std::uint64_t start;
};

std::vector<Line> AllLines(const std::string& bytes, std::size_t capacity = kLogLineCapacity,
                           bool keepEmpty = false) {
  auto source = MemoryBytes(bytes);
  LogLineReader reader(*source);
  std::vector<Line> lines;
  std::string line;
  for (;;) {
    const int result = reader.ReadLogLine(line, capacity, keepEmpty);
    // The final read, which answers 0, is recorded too, so a file that ends in CR gives a trailing
    // "" entry.
    lines.push_back({line, result, reader.LineStart()});
    if (result == 0) return lines;
  }
}

std::vector<std::string> Texts(const std::vector<Line>& lines) {
  std::vector<std::string> texts;
  for (const Line& line : lines) texts.push_back(line.text);
  return texts;
}

TEST(LogLineReader, LineEndsAndEmptyLines) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // the last entry is what the end of the file holds
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two", ""}},
      {"CR alone", "one\rtwo\r", {"one", "two", ""}},
      {"LF alone is one line", "one\ntwo\n", {"onetwo"}},
      {"LF inside a line is dropped", "o\nne\r\ntw\no\r", {"one", "two", ""}},
      {"empty lines skipped", "\r\n\r\none\r\r\r\n\ntwo\r\n\r\n", {"one", "two", ""}},
      {"last line without CR", "one\r\ntwo", {"one", "two"}},
      {"empty file", "", {""}},
      {"only line ends", "\r\n\r\r\n", {""}},
      // Each kind of line end is looked for ahead of the reading: runs of one before the other.
      {"line feeds before a later CR", "a" + std::string(50, '\n') + "b\rc\n\rd", {"ab", "c", "d"}},
      {"CRs before a later line feed", "a\rb\rc\rd\ne\r", {"a", "b", "c", "de", ""}},
      {"CR first", "\rone\r", {"one", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.lines, Texts(AllLines(c.bytes))) << c.name;
  }
}

TEST(LogLineReader, ResultTellsWhetherTheLineEndedWithCR) {
  const std::vector<Line> lines = AllLines("one\r\ntwo");
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(1, lines[0].result);
  EXPECT_EQ(0, lines[1].result);
}

TEST(LogLineReader, KeepEmptyReturnsEmptyLines) {
  // The two CRs after "a" enclose an empty line, and the read past the last CR gives the final "".
  EXPECT_EQ((std::vector<std::string>{"a", "", "b", ""}), Texts(AllLines("a\r\r\nb\r", kLogLineCapacity, true)));
}

TEST(LogLineReader, LongLinesAreCutAndTheirRestDropped) {
  const std::string longLine = std::string(2047, 'x') + "TAIL";
  const std::vector<std::string> lines = Texts(AllLines(longLine + "\r\nnext\r\n"));
  ASSERT_EQ(3u, lines.size());
  // The line is cut to 2047 characters, and "TAIL" is dropped up to the CR, so the next line is
  // "next".
  EXPECT_EQ(std::string(2047, 'x'), lines[0]);
  EXPECT_EQ("next", lines[1]);

  // Capacity 4 keeps 3 characters: "abcdefgh" gives "abc", its rest is dropped, and then "def"
  // follows.
  EXPECT_EQ((std::vector<std::string>{"abc", "def", ""}), Texts(AllLines("abcdefgh\rdef\r", 4)));
}

TEST(LogLineReader, LinesAcrossTheReadBuffer) {
  // Lines that straddle the 16,384-byte fills come out whole, with their offsets.
  std::string bytes;
  std::vector<std::pair<std::string, std::uint64_t>> expected;
  // Each line adds i % 97 'y's, and lines are added until the file reaches 50,000 bytes, so that
  // many lines cross a fill's edge.
  for (int i = 0; bytes.size() < 50000; ++i) {
    const std::string text = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'y');
    expected.push_back({text, bytes.size()});
    bytes += text + "\r\n";
  }
  const std::vector<Line> lines = AllLines(bytes);
  // One more entry for the read at the end of the file.
  ASSERT_EQ(expected.size() + 1, lines.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].first, lines[i].text);
    EXPECT_EQ(expected[i].second, lines[i].start) << expected[i].first;
  }
}

TEST(LogLineReader, LineStartSkipsLineFeedsBeforeTheLine) {
  const std::vector<Line> lines = AllLines("a\r\n\n\nbc\r");
  // 'a' lies at 0, the CR at 1 and the line feeds at 2 to 4, so "bc" starts at 5.
  EXPECT_EQ(5u, lines[1].start);
}

TEST(LogLineReader, BytesTakenMovesInWholeFills) {
  const std::string bytes = std::string(20000, 'a') + "\r" + std::string(30000, 'b') + "\r";
  auto source = MemoryBytes(bytes);
  LogLineReader reader(*source);
  std::string line;
  reader.ReadLogLine(line, kLogLineCapacity, false);
  // The first CR lies at byte 20,000, beyond the first 16,384-byte fill, so two whole fills have
  // been taken in by then.
  EXPECT_EQ(32768u, reader.BytesTaken());
  reader.ReadLogLine(line, kLogLineCapacity, false);
  // The second CR is the file's last byte, and the fills stop at the file's size of 50,002 rather
  // than at a whole number of fills.
  EXPECT_EQ(bytes.size(), reader.BytesTaken());
}

}  // namespace
}  // namespace dellwyn
