// Reading a file's stamp by its bars, and the texts repair makes from it.
#include "engine/repair/core/file_stamp.h"

#include <gtest/gtest.h>

#include <string>

#include "stamp_print.h"

namespace dellwyn {
namespace {

// Names std::nullopt so that the expected stamps below read as fields that were not given.
constexpr std::nullopt_t kNotGiven = std::nullopt;

struct StampCase {
  const char* what;
  std::string text;
  FileStamp expected;
};

// Builds the expected FileStamp in its field order: date, time, size, checksum, each optional.
FileStamp Stamp(std::optional<CalendarDate> date, std::optional<ClockTime> time, std::optional<std::uint64_t> size,
                std::optional<std::uint32_t> checksum) {
  return FileStamp{date, time, size, checksum};
}

// Date and time of every demo log stamp, also used as the good fields around malformed ones.
const CalendarDate kDemoDate{2026, 12, 1};
const ClockTime kTen{10, 0, 0};

// The cases show the rules. Fields are split at each bar, with blanks and tabs around them
// trimmed. The third field is skipped. The fourth is a decimal size up to 18446744073709551615,
// and the fifth a hexadecimal checksum of one to eight digits in either case. Fields after the
// fifth are ignored. An extra bar shifts everything, so in "x | y | 20 | 3b2c1a0f" the size field
// holds "y" and the checksum field "20", read as 0x20.
TEST(ParseFileStamp, ReadsEachFieldBetweenItsBars) {
  const StampCase cases[] = {
      {"as logged", " 12-01-2026 | 10:00:00 | 1 | 20 | 3b2c1a0f", Stamp(kDemoDate, kTen, 20, 0x3b2c1a0fu)},
      {"upper case checksum", " 12-01-2026 | 10:00:00 | 1 | 20 | 3B2C1A0F", Stamp(kDemoDate, kTen, 20, 0x3b2c1a0fu)},
      {"no blanks", "12-01-2026|10:00:00|1|20|3b2c1a0f", Stamp(kDemoDate, kTen, 20, 0x3b2c1a0fu)},
      {"extra blanks and tabs", "   12-01-2026 \t|\t10:00:00   |1|   20   |  \t 3b2c1a0f  ",
       Stamp(kDemoDate, kTen, 20, 0x3b2c1a0fu)},
      {"blank date and time", " | | 1 | 20 | 3b2c1a0f", Stamp(kNotGiven, kNotGiven, 20, 0x3b2c1a0fu)},
      {"empty date and time", "||1|20|3b2c1a0f", Stamp(kNotGiven, kNotGiven, 20, 0x3b2c1a0fu)},
      {"short checksum", " 12-01-2026 | 10:00:00 | 1 | 4096 | 1a2b", Stamp(kDemoDate, kTen, 4096, 0x00001a2bu)},
      {"one-digit checksum", " 12-01-2026 | 10:00:00 | 1 | 1 | 1", Stamp(kDemoDate, kTen, 1, 1u)},
      {"the third field is not read", " 12-01-2026 | 10:00:00 | ?x y | 20 | 3b2c1a0f",
       Stamp(kDemoDate, kTen, 20, 0x3b2c1a0fu)},
      {"fields are counted by bars", " 12-01-2026 | 10:00:00 | x | y | 20 | 3b2c1a0f",
       Stamp(kDemoDate, kTen, kNotGiven, 0x20u)},
      {"a blank third field", " 12-01-2026 | 10:00:00 |  | 20 | 3b2c1a0f", Stamp(kDemoDate, kTen, 20, 0x3b2c1a0fu)},
      {"fields after the checksum", " 12-01-2026 | 10:00:00 | 1 | 20 | 3b2c1a0f | more",
       Stamp(kDemoDate, kTen, 20, 0x3b2c1a0fu)},
      {"no checksum", " 12-01-2026 | 10:00:00 | 1 | 20", Stamp(kDemoDate, kTen, 20, kNotGiven)},
      {"date and time only", " 12-01-2026 | 10:00:00", Stamp(kDemoDate, kTen, kNotGiven, kNotGiven)},
      {"no bar", " 12-01-2026", Stamp(kDemoDate, kNotGiven, kNotGiven, kNotGiven)},
      {"empty", "", Stamp(kNotGiven, kNotGiven, kNotGiven, kNotGiven)},
      {"largest size and checksum", "|||18446744073709551615|FFFFFFFF",
       Stamp(kNotGiven, kNotGiven, 18446744073709551615u, 0xFFFFFFFFu)},
      {"the first and last DOS years", " 01-01-1980 | 00:00:00 | 1 | 0 | 0 ",
       Stamp(CalendarDate{1980, 1, 1}, ClockTime{0, 0, 0}, 0, 0u)},
      {"the last DOS day", " 12-31-2107 | 23:59:59 | 1 | 0 | 0", Stamp(CalendarDate{2107, 12, 31}, ClockTime{23, 59, 59}, 0, 0u)},
  };
  // EXPECT rather than ASSERT, so every failing case is reported with its label and text.
  for (const StampCase& c : cases) EXPECT_EQ(c.expected, ParseFileStamp(c.text)) << c.what << ": \"" << c.text << '"';
}

// A malformed field becomes not given on its own, while the fields around it are still read.
TEST(ParseFileStamp, LeavesMalformedFieldsNotGiven) {
  const struct {
    const char* field;
  } dates[] = {{"12/01/2026"}, {"1-01-2026"}, {"12-1-2026"},  {"12-01-26"},   {"12-01-20266"}, {"13-01-2026"},
               {"00-01-2026"}, {"12-00-2026"}, {"12-32-2026"}, {"12-01-1979"}, {"12-01-2108"},  {"1a-01-2026"},
               {"12-01-2 26"}, {"-1-01-2026"}, {"12 01 2026"}, {"12-01-2026x"}, {"12- 1-2026"}};
  // Dates must be exactly MM-DD-YYYY in digits, with month 1 to 12, day 1 to 31 and year 1980 to
  // 2107, the span a DOS date word holds. Wrong separators, widths, signs, inner blanks and
  // trailing text all fail.
  for (const auto& d : dates) {
    const std::string text = std::string(" ") + d.field + " | 10:00:00 | 1 | 20 | 3b2c1a0f";
    EXPECT_EQ(Stamp(kNotGiven, kTen, 20, 0x3b2c1a0fu), ParseFileStamp(text)) << text;
  }
  // Times must be HH:MM:SS with two digits each, hour below 24, and minute and second below 60.
  // Two or four parts also fail.
  const char* const times[] = {"24:00:00", "10:60:00", "10:00:60", "10-00-00", "10:0:00", "1:00:00",
                               "10:00",    "10:00:00:00", "aa:bb:cc", "-1:00:00", "10: 0:00"};
  for (const char* time : times) {
    const std::string text = std::string(" 12-01-2026 | ") + time + " | 1 | 20 | 3b2c1a0f";
    EXPECT_EQ(Stamp(kDemoDate, kNotGiven, 20, 0x3b2c1a0fu), ParseFileStamp(text)) << text;
  }
  // Sizes are plain unsigned decimal, with no sign, hex prefix or inner blank.
  // 18446744073709551616, one past the largest 64-bit value, is refused rather than wrapped.
  const char* const sizes[] = {"20x", "-20", "+20", "2 0", "0x14", "18446744073709551616", "99999999999999999999"};
  for (const char* size : sizes) {
    const std::string text = std::string(" 12-01-2026 | 10:00:00 | 1 | ") + size + " | 3b2c1a0f";
    EXPECT_EQ(Stamp(kDemoDate, kTen, kNotGiven, 0x3b2c1a0fu), ParseFileStamp(text)) << text;
  }
  // Checksums allow no prefix, sign or trailing text, and nine digits are one more than 32 bits
  // hold.
  const char* const checksums[] = {"123456789", "3b2c1a0g", "0x12", "12 34", "-1", "+1", "3b2c1a0f."};
  for (const char* checksum : checksums) {
    const std::string text = std::string(" 12-01-2026 | 10:00:00 | 1 | 20 | ") + checksum;
    EXPECT_EQ(Stamp(kDemoDate, kTen, 20, kNotGiven), ParseFileStamp(text)) << text;
  }
}

// Each real stamp must pass StampToCheck, and what it returns must hold the same fields as the
// expected stamp.
TEST(ParseFileStamp, ReadsTheStampsOfRealLogs) {
  // Every stamp of the logs in tests/uninstaller/log/logs, as the
  // reader keeps it (from the character after the path's bar).
  const StampCase cases[] = {
      {"demo", " 12-01-2026 | 10:00:00 | 1 | 20 | 3b2c1a0f", Stamp(kDemoDate, kTen, 20, 0x3b2c1a0fu)},
      {"demo", " 12-01-2026 | 10:00:00 | 1 | 20 | 5e6f7a8b", Stamp(kDemoDate, kTen, 20, 0x5e6f7a8bu)},
      {"demo", " 12-01-2026 | 10:00:00 | 1 | 20 | 11223344", Stamp(kDemoDate, kTen, 20, 0x11223344u)},
      {"demo", " 12-01-2026 | 10:00:00 | 1 | 20 | 55667788", Stamp(kDemoDate, kTen, 20, 0x55667788u)},
      {"demo", " 12-01-2026 | 10:00:00 | 1 | 20 | 99aabbcc", Stamp(kDemoDate, kTen, 20, 0x99aabbccu)},
      {"reader", " 03-01-2004 | 09:00:00 | 1 | 65536 | 11223344",
       Stamp(CalendarDate{2004, 3, 1}, ClockTime{9, 0, 0}, 65536, 0x11223344u)},
      {"reader", " 03-01-2004 | 09:00:00 | 1 | 204800 | 8f3a2b1c",
       Stamp(CalendarDate{2004, 3, 1}, ClockTime{9, 0, 0}, 204800, 0x8f3a2b1cu)},
      {"reader", " 03-01-2004 | 09:00:00 | 1 | 1024 | 0a0b0c0d",
       Stamp(CalendarDate{2004, 3, 1}, ClockTime{9, 0, 0}, 1024, 0x0a0b0c0du)},
      {"reader", " 05-01-2004 | 12:00:00 | 1 | 210000 | 99887766",
       Stamp(CalendarDate{2004, 5, 1}, ClockTime{12, 0, 0}, 210000, 0x99887766u)},
      {"reader", " 04-03-2004 | 12:00:00 | 1 | 9 | 0000abcd",
       Stamp(CalendarDate{2004, 4, 3}, ClockTime{12, 0, 0}, 9, 0x0000abcdu)},
      {"reader", " 03-03-2004 | 11:00:00 | 1 | 600 | 5678ef01",
       Stamp(CalendarDate{2004, 3, 3}, ClockTime{11, 0, 0}, 600, 0x5678ef01u)},
      {"reader", " 02-03-2004 | 10:00:00 | 1 | 500 | 1234abcd",
       Stamp(CalendarDate{2004, 2, 3}, ClockTime{10, 0, 0}, 500, 0x1234abcdu)},
      {"reader", " 01-01-2004 | 00:00:00 | 1 | 1 | 00000002",
       Stamp(CalendarDate{2004, 1, 1}, ClockTime{0, 0, 0}, 1, 0x00000002u)},
      {"reader", " 01-01-2004 | 00:00:00 | 1 | 1 | 00000001",
       Stamp(CalendarDate{2004, 1, 1}, ClockTime{0, 0, 0}, 1, 0x00000001u)},
  };
  for (const StampCase& c : cases) {
    const std::optional<FileStamp> checked = StampToCheck(c.text);
    // ASSERT here, because dereferencing an empty optional on the next line would be undefined.
    ASSERT_TRUE(checked.has_value()) << c.what << ": \"" << c.text << '"';
    EXPECT_EQ(c.expected, *checked) << c.what << ": \"" << c.text << '"';
  }
}

// Only the length decides: 20 characters are refused and 21 accepted, even when no field parses or
// the text has no bar at all.
TEST(StampToCheck, NeedsTwentyOneCharactersWhateverItsFieldsHold) {
  const struct {
    const char* what;
    std::string text;
    bool checked;
  } cases[] = {
      {"20 characters", "| | 1 | 20 | 3b2c1a0", false},
      {"21 characters", "| | 1 | 20 | 3b2c1a0f", true},
      {"blank date and time", " | | 1 | 20 | 3b2c1a0f", true},
      {"malformed date and time", " 2026-12-01 | 10h00 | 1 | 20 | 3b2c1a0f", true},
      {"short checksum", " 12-01-2026 | 10:00:00 | 1 | 4096 | 1a2b", true},
      {"no size", " 12-01-2026 | 10:00:00 | 1 |  | 3b2c1a0f", true},
      {"malformed size", " 12-01-2026 | 10:00:00 | 1 | 20 KB | 3b2c1a0f", true},
      {"no checksum", " 12-01-2026 | 10:00:00 | 1 | 20 |          ", true},
      {"malformed checksum", " 12-01-2026 | 10:00:00 | 1 | 20 | 3b2c1a0f0", true},
      {"neither", " 12-01-2026 | 10:00:00 | 1 | 20", true},
      {"no bars", "a stamp of no fields at all", true},
  };
  // These guard the two boundary literals, so an edit that changes their length cannot quietly
  // move the tested edge.
  ASSERT_EQ(20u, cases[0].text.size());
  ASSERT_EQ(21u, cases[1].text.size());
  for (const auto& c : cases) EXPECT_EQ(c.checked, StampToCheck(c.text).has_value()) << c.what;
}

// The cases show the text of the first two fields with their bars removed and blanks kept. A stamp
// as logged therefore gives the same layout as PrintedDateTime, and a text without bars is kept
// whole.
TEST(LoggedDateTimeText, JoinsTheFirstTwoFieldsWithoutTheirBars) {
  const struct {
    const char* stamp;
    const char* logged;
  } cases[] = {
      {" 12-01-2026 | 10:00:00 | 1 | 20 | 3b2c1a0f", " 12-01-2026  10:00:00 "},
      {"12-01-2026|10:00:00|1|20|3b2c1a0f", "12-01-202610:00:00"},
      {" | | 1 | 20 | 3b2c1a0f", "  "},
      {"a|b", "ab"},
      {"no bars", "no bars"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.logged, LoggedDateTimeText(c.stamp)) << '"' << c.stamp << '"';
}

// Each line is the path, the DOS date word, the DOS time word, then the stamp's text after its
// third bar copied as written (case and extra fields included), ending in CR LF. An unreadable
// date or time gives 0. For example, 12-01-2026 gives 1 + 32 × 12 + 512 × 46 = 23937, and 10:00:00
// gives 2048 × 10 = 20480.
TEST(RepairListLine, CarriesTheLoggedWordsAndTheLoggedSizeAndChecksum) {
  const struct {
    const char* stamp;
    const char* line;
  } cases[] = {
      {" 12-01-2026 | 10:00:00 | 1 | 20 | 3b2c1a0f", "C:\\APP\\A.DLL|23937|20480| 20 | 3b2c1a0f\r\n"},
      {" 03-01-2004 | 09:00:00 | 1 | 1024 | 0a0b0c0d", "C:\\APP\\A.DLL|12385|18432| 1024 | 0a0b0c0d\r\n"},
      {" 05-31-1999 | 23:59:59 | 1 | 7 | 1a2b", "C:\\APP\\A.DLL|9919|49021| 7 | 1a2b\r\n"},
      {" | | 1 | 20 | 3b2c1a0f", "C:\\APP\\A.DLL|0|0| 20 | 3b2c1a0f\r\n"},
      {" 12-01-2026 |  | 1 |20|3B2C1A0F | more", "C:\\APP\\A.DLL|23937|0|20|3B2C1A0F | more\r\n"},
      {" 12-01-2026 | 10:00:00", "C:\\APP\\A.DLL|23937|20480|\r\n"},
  };
  for (const auto& c : cases) {
    // Both the raw stamp and its parsed fields are passed: the words follow the parsed date and
    // time, the tail follows the raw text.
    EXPECT_EQ(c.line, RepairListLine("C:\\APP\\A.DLL", c.stamp, ParseFileStamp(c.stamp))) << c.stamp;
  }
}

}  // namespace
}  // namespace dellwyn
