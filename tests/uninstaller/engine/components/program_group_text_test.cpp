// The program manager's group texts: how they are read and how deletions are marked in them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components/core/program_group_text.h"

namespace dellwyn {
namespace {

// The reply is taken up to its first zero byte. The strings are built with explicit lengths (21
// and 5) so that the embedded zero stays in the data instead of ending the literal. "Stale" after
// the zero is dropped, and a zero at the very start yields an empty text.
TEST(ReplyText, EndsAtTheFirstZeroOrAtTheEndOfTheData) {
  EXPECT_EQ(ReplyText(std::string("Main\r\nGames\r\n\0Stale\r\n", 21)), "Main\r\nGames\r\n");
  EXPECT_EQ(ReplyText(std::string("\0Main", 5)), "");
  EXPECT_EQ(ReplyText("Main\r\nGames"), "Main\r\nGames");
  EXPECT_EQ(ReplyText(""), "");
}

// A GROUPS reply and the group names it should yield, in order.
struct GroupListCase {
  std::string list;
  std::vector<std::string> names;
};

// A CR ends a name whether or not an LF follows it. The third case has a stray LF between CRs and
// still gives only two names, so no empty or LF-only name comes out. Parentheses and spaces stay
// part of a name.
TEST(GroupNamesOf, LinesEndAtACarriageReturnAndEmptyLinesAreSkipped) {
  const GroupListCase cases[] = {
      {"Main\r\nAccessories\r\nStartUp\r\n", {"Main", "Accessories", "StartUp"}},
      {"Main\r\nGames", {"Main", "Games"}},
      {"\r\n\r\nMain\r\n\n\r\nGames\r\r", {"Main", "Games"}},
      {"Main\rGames\r", {"Main", "Games"}},
      {"My Tools (old)\r\n", {"My Tools (old)"}},
      {"", {}},
      {"\r\n", {}},
  };
  // The list is streamed so that a failure shows which input broke.
  for (const GroupListCase& c : cases) EXPECT_EQ(GroupNamesOf(c.list), c.names) << c.list;
}

// An empty quoted name is still a name, not nullopt. A leading '*', the mark MarkGroupIfEmpty
// writes over the opening quote, means a deleted group. The closing quote must appear before the
// first line ends.
TEST(GroupNameOf, IsTheQuotedTextThatBeginsTheFirstLine) {
  EXPECT_EQ(GroupNameOf("\"Main\",C:\\WINDOWS\\MAIN.GRP,7,0\r\n\"Clock\",\"CLOCK.EXE\"\r\n"), "Main");
  EXPECT_EQ(GroupNameOf("\"\",X\r\n"), "");
  EXPECT_EQ(GroupNameOf("*Main\",C:\\WINDOWS\\MAIN.GRP\r\n"), std::nullopt) << "a deleted group";
  EXPECT_EQ(GroupNameOf("Main,X\r\n"), std::nullopt);
  EXPECT_EQ(GroupNameOf("\"Main"), std::nullopt);
  EXPECT_EQ(GroupNameOf("\"Main\r\n\"Clock\",\"CLOCK.EXE\"\r\n"), std::nullopt) << "no quote on the first line";
  EXPECT_EQ(GroupNameOf(""), std::nullopt);
}

// A text to parse and the item lines ItemLinesOf should find.
struct ItemLinesCase {
  std::string text;
  std::vector<std::string> items;  // "start name|command"
};

// Flattens each line into "start name|command" so that a failing EXPECT_EQ prints readable
// strings.
std::vector<std::string> Describe(const std::vector<GroupItemLine>& lines) {
  std::vector<std::string> described;
  for (const GroupItemLine& line : lines) {
    described.push_back(std::to_string(line.start) + " " + line.name + "|" + line.command);
  }
  return described;
}

// Start is the byte offset of the item line's opening quote. In the first case, the header
// "\"G\",x\r\n" is 7 bytes, so Clock starts at 7; Clock's line is 36 bytes, so Notes starts at 43.
// An item line must open with a quote, close its name, and follow it at once with a comma and a
// quoted command closed on the same line; a line starting with '*' is skipped. The first line is
// never an item.
TEST(ItemLinesOf, TakesTheLinesAfterTheFirstWithCompleteNameAndCommandFields) {
  const ItemLinesCase cases[] = {
      {"\"G\",x\r\n\"Clock\",\"CLOCK.EXE\",,CLOCK.EXE,0,0\r\n\"Notes\",\"NOTEPAD.EXE A.TXT\"\r\n",
       {"7 Clock|CLOCK.EXE", "43 Notes|NOTEPAD.EXE A.TXT"}},
      {"\"G\"\r\n\"Last\",\"LAST.EXE\"", {"5 Last|LAST.EXE"}},
      {"\"G\"\r\n\"Empty\",\"\"\r\n", {"5 Empty|"}},
      {"\"G\"\r\n*Gone\",\"GONE.EXE\"\r\n\"Kept\",\"KEPT.EXE\"\r\n", {"24 Kept|KEPT.EXE"}},
      // Lines whose fields are not complete are passed over.
      {"\"G\"\r\n\"NoCommand\"\r\n\"Bare\",BARE.EXE\r\n\"Space\", \"SPACE.EXE\"\r\n\"Open\",\"OPEN.EXE\r\n\"Unclosed\r\n",
       {}},
      // A field never reaches into the next line.
      {"\"G\"\r\n\"Split\",\"A.EXE\r\n\",\"B.EXE\"\r\n", {}},
      // A line ends at a CR even without its LF.
      {"\"G\"\r\"A\",\"A.EXE\"\r\"B\",\"B.EXE\"", {"4 A|A.EXE", "16 B|B.EXE"}},
      {"\"G\"", {}},
      {"\"G\"\r", {}},
      {"\"G\"\r\n", {}},
      {"", {}},
  };
  // Streaming the text labels the failing case.
  for (const ItemLinesCase& c : cases) EXPECT_EQ(Describe(ItemLinesOf(c.text)), c.items) << c.text;
}

// A 300-byte name and a command of more than 400 bytes must come back whole, with nothing cut at a
// fixed length.
TEST(ItemLinesOf, TakesFieldsWhole) {
  const std::string name(300, 'N');
  const std::string command = "C:\\" + std::string(400, 'D') + "\\APP.EXE";
  const std::vector<GroupItemLine> lines = ItemLinesOf("\"G\"\r\n\"" + name + "\",\"" + command + "\"\r\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, name);
  EXPECT_EQ(lines[0].command, command);
}

// The group text, whether MarkGroupIfEmpty should report it empty, and the text expected after the
// call.
struct MarkCase {
  std::string text;
  bool empty;
  std::string after;
};

// A group counts as empty when ItemLinesOf would find no item in it; lines marked with '*' and
// lines that are not items do not count. The opening quote of the first line is overwritten with
// '*', so the length is unchanged: "\"G\",x\r\n" becomes "*G\",x\r\n". A group that still has an
// item is left untouched and reported false.
TEST(MarkGroupIfEmpty, MarksAGroupWithoutItemLinesAsDeleted) {
  const MarkCase cases[] = {
      {"\"G\",x\r\n", true, "*G\",x\r\n"},
      {"\"G\"", true, "*G\""},
      {"\"G\"\r", true, "*G\"\r"},
      {"\"G\"\r\n*Gone\",\"GONE.EXE\"\r\n*Also\",\"ALSO.EXE\"\r\n", true,
       "*G\"\r\n*Gone\",\"GONE.EXE\"\r\n*Also\",\"ALSO.EXE\"\r\n"},
      {"\"G\"\r\nnot an item\r\n\r\n", true, "*G\"\r\nnot an item\r\n\r\n"},
      {"\"G\"\r\n\"Item\",\"ITEM.EXE\"\r\n", false, "\"G\"\r\n\"Item\",\"ITEM.EXE\"\r\n"},
      {"\"G\"\r\n*Gone\",\"GONE.EXE\"\r\n\"Item\"", false, "\"G\"\r\n*Gone\",\"GONE.EXE\"\r\n\"Item\""},
      // An item after a CR without LF still counts: the group is not empty.
      {"\"G\"\r\"Item\",\"ITEM.EXE\"", false, "\"G\"\r\"Item\",\"ITEM.EXE\""},
  };
  for (const MarkCase& c : cases) {
    // Copied, because MarkGroupIfEmpty changes the text in place.
    std::string text = c.text;
    EXPECT_EQ(MarkGroupIfEmpty(text), c.empty) << c.text;
    EXPECT_EQ(text, c.after) << c.text;
  }
}

}  // namespace
}  // namespace dellwyn
