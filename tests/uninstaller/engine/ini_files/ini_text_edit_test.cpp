// The INI restore's own profile write, on texts: an entry written or deleted as the system's
// write does it, and every other byte of the file kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ini_files/core/ini_text_edit.h"

namespace dellwyn {
namespace {

// what labels the case in failure output. text is the file before the edit, write is the single
// entry to set or delete, and expected is the whole file afterwards.
struct EditCase {
  const char* what;
  std::string text;
  IniWrite write;
  std::string expected;
};

// An IniWrite whose value is this empty optional deletes its entry instead of writing one.
const std::optional<std::string> kDeleted = std::nullopt;

TEST(IniTextEdit, WritesOrDeletesOneEntryAndKeepsEveryOtherByte) {
  // Many cases put this [Other] section first, so the expected text also shows that bytes ahead of
  // the edited section stay as they were.
  const std::string others = "[Other]\r\nKeep=1\r\n";
  const EditCase cases[] = {
      {"a value replaces the entry's value", others + "[App]\r\nKey=new\r\nMore=2\r\n", {"App", "Key", "old"},
       others + "[App]\r\nKey=old\r\nMore=2\r\n"},
      {"section and key in other letter cases; the file's spelling stays", "[APP]\r\nkEY=new\r\n",
       {"app", "Key", "old"}, "[APP]\r\nkEY=old\r\n"},
      {"blanks around the names are not part of them", "  [ App ]  \r\n  Key  =  new\r\n", {"App", "Key", "old"},
       "  [ App ]  \r\nKey=old\r\n"},
      {"a missing entry goes after the section's last entry, before its blank lines",
       "[App]\r\nA=1\r\n\r\n[Next]\r\nB=2\r\n", {"App", "Key", "old"}, "[App]\r\nA=1\r\nKey=old\r\n\r\n[Next]\r\nB=2\r\n"},
      {"a missing section goes at the end", others, {"App", "Key", "old"}, others + "[App]\r\nKey=old\r\n"},
      {"a missing section after a last line without a line end", "[Other]\r\nKeep=1", {"App", "Key", "old"},
       "[Other]\r\nKeep=1\r\n[App]\r\nKey=old\r\n"},
      {"a missing entry after a last line without a line end", "[App]\r\nA=1", {"App", "Key", "old"},
       "[App]\r\nA=1\r\nKey=old"},
      {"an empty file", "", {"App", "Key", "old"}, "[App]\r\nKey=old\r\n"},
      {"new lines end as the file's lines do", "[Other]\nKeep=1\n", {"App", "Key", "old"},
       "[Other]\nKeep=1\n[App]\nKey=old\n"},
      {"only the first section of the name", "[App]\r\nA=1\r\n[App]\r\nKey=new\r\n", {"App", "Key", "old"},
       "[App]\r\nA=1\r\nKey=old\r\n[App]\r\nKey=new\r\n"},
      {"only the first entry of the key", "[App]\r\nKey=a\r\nKey=b\r\n", {"App", "Key", "old"},
       "[App]\r\nKey=old\r\nKey=b\r\n"},
      {"an entry of another section is not the entry", "[Other]\r\nKey=1\r\n[App]\r\n", {"App", "Key", "old"},
       "[Other]\r\nKey=1\r\n[App]\r\nKey=old\r\n"},
      {"a comment is not an entry", "[App]\r\n;Key=x\r\n", {"App", ";Key", "old"},
       "[App]\r\n;Key=x\r\n;Key=old\r\n"},
      {"a line without = is an entry of its own name", "[App]\r\nKey\r\n", {"App", "Key", "old"},
       "[App]\r\nKey=old\r\n"},
      {"a value with = and blanks is written as it is", "[App]\r\n", {"App", "Key", " a = b "},
       "[App]\r\nKey= a = b \r\n"},
      {"a UTF-8 byte order mark stays first", "\xEF\xBB\xBF[App]\r\nKey=new\r\n", {"App", "Key", "old"},
       "\xEF\xBB\xBF[App]\r\nKey=old\r\n"},
      {"deleting takes the line and its line end", others + "[App]\r\nKey=new\r\nMore=2\r\n", {"App", "Key", kDeleted},
       others + "[App]\r\nMore=2\r\n"},
      {"deleting the last entry leaves the section", "[App]\r\nKey=new\r\n", {"App", "Key", kDeleted}, "[App]\r\n"},
      {"deleting a last line without a line end", "[App]\r\nA=1\r\nKey=new", {"App", "Key", kDeleted},
       "[App]\r\nA=1\r\n"},
      {"deleting what is not there changes nothing", others + "[App]\r\nA=1\r\n", {"App", "Key", kDeleted},
       others + "[App]\r\nA=1\r\n"},
      {"deleting in a missing section changes nothing", others, {"App", "Key", kDeleted}, others},
      {"a long file is neither cut nor reordered", others + std::string(9000, 'x') + "\r\n[App]\r\nKey=1\r\n",
       {"App", "Key", std::string(300, 'v')}, others + std::string(9000, 'x') + "\r\n[App]\r\nKey=" + std::string(300, 'v') + "\r\n"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case here uses a default-built LeadBytes. Lead bytes are tested separately below.
    EXPECT_EQ(c.expected, WithIniWrite(c.text, c.write, LeadBytes()));
  }
}

TEST(IniTextEdit, FindsTheClosingBracketAsAWholeCharacter) {
  // Byte 0x81 begins a double-byte character; its second byte here is "]".
  const LeadBytes leadBytes([](unsigned char byte) { return byte == 0x81; });
  const std::string section = "A\x81]B";
  const std::string text = "[" + section + "]\r\nKey=new\r\n";
  // The section name including "B" matches the header, so the existing entry is rewritten in
  // place.
  EXPECT_EQ("[" + section + "]\r\nKey=old\r\n", WithIniWrite(text, {section, "Key", "old"}, leadBytes));
  // Read bytewise, the section would be named "A\x81" and another one made.
  EXPECT_EQ(text + "[A\x81]\r\nKey=old\r\n", WithIniWrite(text, {"A\x81", "Key", "old"}, leadBytes));
}

TEST(IniTextEdit, WritesInOrder) {
  const std::string text = "[App]\r\nA=1\r\nB=2\r\n";
  const std::vector<IniWrite> writes = {{"App", "A", kDeleted}, {"App", "C", "3"}, {"New", "D", "4"}, {"App", "B", "5"}};
  // The writes are applied one after another. Deleting A leaves "[App]\r\nB=2\r\n". C=3 then goes
  // after B, the last entry. [New] with D=4 is added at the end. Finally B is set to 5 in place,
  // which gives the expected text.
  EXPECT_EQ("[App]\r\nB=5\r\nC=3\r\n[New]\r\nD=4\r\n", WithIniWrites(text, writes, LeadBytes()));
}

}  // namespace
}  // namespace dellwyn
