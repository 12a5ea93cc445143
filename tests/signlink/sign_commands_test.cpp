// The bytes of every command, as the sign must receive them.
#include "sign_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace signlink {
namespace {

// A checksum is the two upper-case hex digits of the XOR of the body bytes: for "<FA>0", the bytes
// 3C, 46, 41, 3E and 30 XOR to 35.
TEST(FrameTest, DocumentedFramesByteForByte) {
  ClockFields tuesday;  // Tuesday 25 March 2008, 10:30:00 UTC
  tuesday.year = 2008;
  tuesday.weekday = 3;
  tuesday.month = 3;
  tuesday.day = 25;
  tuesday.hour = 10;
  tuesday.minute = 30;
  // The clock body reads 08, 03, 03, 25, 10, 30, then these seconds, then the checksum 0F.
  tuesday.seconds = "00";

  // Sign 1 becomes the letter A in "<SA>" while the address stays 00; direction 1 marks east of
  // UTC.
  TimeZoneFields utcPlusOne;
  utcPlusOne.start = {2024, 3, 31, 1};
  utcPlusOne.end = {2024, 10, 27, 2};
  utcPlusOne.eastOfUtc = true;
  utcPlusOne.offset = "0100";

  // Only the message frame is addressed by sign number; reset ID frames carry the new ID in hex,
  // with no checksum.
  const struct {
    const char* what;
    std::string built;
    std::string expected;
  } cases[] = {
      {"hour format, sign 1, 24 hour", HourFormatCommand(1, false), "<ID00><FA>035<E>"},
      {"hour format, sign 6, 12 hour", HourFormatCommand(6, true), "<ID00><FF>1" + Checksum("<FF>1") + "<E>"},
      {"message HELLO, sign 1, default speed", MessageCommand(1, "HELLO", 2),
       "<ID01><L1><PB><FE><MC><WC><FE>HELLO37<E>"},
      {"clock", ClockCommand(tuesday), "<ID00><SS>080303251030000F<E>"},
      {"time zone", TimeZoneCommand(1, utcPlusOne), "<ID00><SA>24033101241027021010026<E>"},
      {"reset ID 01", ResetIdCommand(1), "<ID><01><E>"},
      {"reset ID 1A", ResetIdCommand(0x1A), "<ID><1A><E>"},
      {"reset ID FF", ResetIdCommand(255), "<ID><FF><E>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.what;
}

// Equal bytes cancel, so "AA" gives 00, and bytes above 127 count with their whole value: 80 XOR
// 01 is 81.
TEST(FrameTest, ChecksumFoldsEveryBodyByteWithFullValue) {
  const struct {
    std::string body;
    const char* checksum;
  } cases[] = {
      {"<FA>0", "35"},
      {"", "00"},
      {"AA", "00"},           // folds to zero: still two digits
      {"\x01", "01"},         // leading zero kept
      {"\xC0", "C0"},         // bytes of 128 and above count with their full value
      {"\x80\x01", "81"},
      {"\xFF\x0F", "F0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Checksum(c.body), c.checksum) << "body of " << c.body.size() << " bytes";
}

// Only "AB" is folded, 41 XOR 42 giving 03; the header and the trailer stay outside the checksum.
TEST(FrameTest, ChecksumCoversBodyOnly) {
  const std::string frame = BuildFrame(5, "AB");
  EXPECT_EQ(frame, "<ID05>AB03<E>");
}

// Sign numbers 1 to 6 fill the first six characters, from "<ID01>" to "<ID06>".
TEST(MessageCommandTest, AddressIsTwoHexDigitsOfTheSignNumber) {
  for (int sign = 1; sign <= 6; ++sign) {
    const std::string frame = MessageCommand(sign, "X", 2);
    EXPECT_EQ(frame.substr(0, 6), "<ID0" + std::to_string(sign) + ">");
  }
}

// Positions 0 to 4 give speeds E down to A; with empty text, the checksum covers the header tags
// alone.
TEST(MessageCommandTest, SpeedLetterFollowsTrackBar) {
  const char expected[] = {'E', 'D', 'C', 'B', 'A'};
  for (int position = 0; position <= 4; ++position) {
    const std::string frame = MessageCommand(1, "", position);
    EXPECT_EQ(frame, std::string("<ID01><L1><PB><FE><M") + expected[position] + "><WC><FE>" +
                         Checksum(std::string("<L1><PB><FE><M") + expected[position] + "><WC><FE>") + "<E>")
        << "position " << position;
  }
}

TEST(MessageCommandTest, TextIsConvertedBeforeTheChecksum) {
  // The checksum must be taken over the bytes on the wire, not over the editor's text.
  const std::string frame = MessageCommand(2, "A\r\n<U41>", 2);
  // CR and LF vanish and "<U41>" becomes the byte C0 (0x41 plus 127) before the checksum is taken.
  const std::string body = std::string("<L1><PB><FE><MC><WC><FE>A") + '\xC0';
  EXPECT_EQ(frame, "<ID02>" + body + Checksum(body) + "<E>");
}

// A "<U" followed by two hex digits becomes their value plus 127, modulo 256, so FF gives 7E. The
// next character is consumed unseen, line breaks are removed first, and output bytes are never
// rescanned as markers.
TEST(MessageTextTest, Conversions) {
  const struct {
    const char* what;
    std::string text;
    std::string wire;
  } cases[] = {
      {"plain text unchanged", "HELLO world 123", "HELLO world 123"},
      {"marker to one byte", "<U41>", "\xC0"},
      {"sum taken modulo 256", "<UFF>", "~"},
      {"smallest code", "<U00>", "\x7F"},
      {"marker inside text", "a<U5A>b", "a\xD9" "b"},
      {"adjacent markers", "<U41><U42>", "\xC0\xC1"},
      {"CR and LF removed", "ONE\r\nTWO\nTHREE\r", "ONETWOTHREE"},
      {"only line breaks", "\r\n\r\n", ""},
      {"line break inside a marker removed first", "<U\r\n41>", "\xC0"},
      {"fifth character dropped unseen", "<U41x", "\xC0"},
      {"marker cut short at the end", "<U41", "\xC0"},
      {"lower-case digits are hex too", "<Uc0>", std::string(1, static_cast<char>((0xC0 + 127) % 256))},
      {"no hex digits: left as typed", "<UXY>", "<UXY>"},
      {"one hex digit: left as typed", "<U4>", "<U4>"},
      {"<U at the very end", "ab<U", "ab<U"},
      {"bad marker then a good one", "<U?<U41>", "<U?\xC0"},
      {"replacement '<' never starts a new marker", "<UBD>U41>", "<U41>"},
      {"replacement 'U' never completes a marker", "<<UD6>41>", "<U41>"},
      {"frame tags are not escaped", "<E><ID01>", "<E><ID01>"},
      {"high bytes pass through", "\xE9\xFC", "\xE9\xFC"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertMessageText(c.text), c.wire) << c.what;
}

// Year 2009 comes out as 09 and hour 0 as 00; the loop covers weekdays 1 to 7.
TEST(ClockCommandTest, FieldsAreZeroPaddedAndWeekdayNeverZero) {
  ClockFields clock;
  clock.year = 2009;
  clock.month = 1;
  clock.day = 4;
  clock.hour = 0;
  clock.minute = 5;
  clock.seconds = "07";
  for (int weekday = 1; weekday <= 7; ++weekday) {
    clock.weekday = weekday;
    const std::string body = "<SS>090" + std::to_string(weekday) + "0104000507";
    EXPECT_EQ(ClockCommand(clock), "<ID00>" + body + Checksum(body) + "<E>");
  }
}

// Unset fields give 01 for weekday, month and day, and 00 for hour and minute; substr(6, 18) skips
// "<ID00>" and keeps the tag, the twelve digits and the seconds.
TEST(ClockCommandTest, SecondsAreSentAsTyped) {
  ClockFields clock;
  clock.year = 2030;
  clock.seconds = "5 ";
  const std::string frame = ClockCommand(clock);
  EXPECT_EQ(frame.substr(6, 18), "<SS>300101010000" "5 ");
}

// A transition is the year modulo 100, then month, day and hour, two digits each, so 2100 gives
// "00".
TEST(TimeZoneCommandTest, TransitionFields) {
  const struct {
    DaylightTransition transition;
    const char* field;
  } cases[] = {
      {{2024, 3, 31, 1}, "24033101"},
      {{2024, 0, 0, 0}, "24000000"},  // no month or day chosen
      {{2009, 12, 1, 23}, "09120123"},
      {{2100, 1, 1, 0}, "00010100"},
  };
  for (const auto& c : cases) EXPECT_EQ(TransitionField(c.transition), c.field);
}

// Direction 0 marks west of UTC and sign 3 becomes the letter C; 4 tag characters plus 8, 8, 1 and
// 4 digits make 25.
TEST(TimeZoneCommandTest, WestOfUtcWithoutTransitions) {
  TimeZoneFields zone;
  zone.start = {2024, 0, 0, 0};
  zone.end = {2024, 0, 0, 0};
  zone.eastOfUtc = false;
  zone.offset = "0930";
  const std::string body = "<SC>24000000240000000" "0930";
  EXPECT_EQ(TimeZoneCommand(3, zone), "<ID00>" + body + Checksum(body) + "<E>");
  EXPECT_EQ(body.size(), 25u);
}

TEST(SignLetterTest, SignsOneToSixAreAToF) {
  EXPECT_EQ(SignLetter(1), 'A');
  EXPECT_EQ(SignLetter(6), 'F');
}

}  // namespace
}  // namespace signlink
