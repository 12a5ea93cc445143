/*
 * Checks that decode_frame turns each parsed frame into a FrameVerdict holding a status, the
 * command kind, the address and, only when the status is Ok, a typed command. Each fixture is
 * first fed whole to a FrameParser, and decode_one insists on exactly one resulting event. A
 * checksum fault gives BadSum and reports both the received and the expected sums. A correct sum
 * over a body that breaks the grammar or a value range gives Malformed with a problem text. In
 * both cases the kind is still named.
 */
#include "frame_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "wire_frames.h"

namespace signsim {
namespace {

using testing::framed;
using testing::message_body;

// events.at throws on an empty list, and std::get throws if the event is skipped bytes rather than
// a frame, so a bad fixture still fails after the count check has reported it.
FrameVerdict decode_one(const std::string& bytes) {
  FrameParser parser;
  const auto events = parser.feed(bytes);
  EXPECT_EQ(events.size(), 1u) << "expected exactly one frame in the fixture";
  return decode_frame(std::get<ReceivedFrame>(events.at(0)));
}

// Frames whose checksums were worked out by hand, so the builder in wire_frames.h is trusted.
TEST(FrameDecoder, AcceptsHandCheckedFramesOfEveryKind) {
  struct Case {
    const char* wire;
    CommandKind kind;
    const char* address;
  };
  const Case cases[] = {
      {"<ID01><L1><PB><FE><MC><WC><FE>HELLO37<E>", CommandKind::Message, "01"},
      {"<ID00><SS>080303251030000F<E>", CommandKind::Clock, "00"},
      {"<ID00><FA>035<E>", CommandKind::HourFormat, "00"},
      {"<ID00><SA>24033101241027021010026<E>", CommandKind::TimeZone, "00"},
      {"<ID><1A><E>", CommandKind::ResetId, "1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wire);
    const FrameVerdict v = decode_one(c.wire);
    // On failure, v.problem is printed to explain the rejection.
    EXPECT_EQ(v.status, FrameStatus::Ok) << v.problem;
    EXPECT_EQ(v.kind, c.kind);
    EXPECT_EQ(v.address, c.address);
    ASSERT_TRUE(v.command.has_value());
    // kind_of on the typed command must agree with the kind held in the verdict.
    EXPECT_EQ(kind_of(*v.command), c.kind);
  }
}

TEST(FrameDecoder, MessageCarriesAddressSpeedAndRawText) {
  // High bytes, angle brackets and C0 come back exactly as sent, so the decoder returns the wire
  // text unchanged.
  const std::string text = "Gr\xFC\xDF Gott \xC0<>";
  const FrameVerdict v = decode_one(framed("04", message_body('E', text)));
  ASSERT_EQ(v.status, FrameStatus::Ok) << v.problem;
  const auto& m = std::get<MessageCommand>(*v.command);
  EXPECT_EQ(m.address, "04");
  EXPECT_EQ(m.speed, 'E');
  EXPECT_EQ(m.text, text);
}

TEST(FrameDecoder, ClockHourFormatAndTimeZoneCarryTheirFields) {
  // Clock fields stay two-character strings, and digits() joins them back into the fourteen that
  // were sent.
  const auto clock = std::get<ClockCommand>(*decode_one(framed("00", "<SS>99071231235958")).command);
  EXPECT_EQ(clock.year, "99");
  EXPECT_EQ(clock.weekday, "07");
  EXPECT_EQ(clock.month, "12");
  EXPECT_EQ(clock.day, "31");
  EXPECT_EQ(clock.hour, "23");
  EXPECT_EQ(clock.minute, "59");
  EXPECT_EQ(clock.second, "58");
  EXPECT_EQ(clock.digits(), "99071231235958");

  const auto format = std::get<HourFormatCommand>(*decode_one(framed("00", "<FF>1")).command);
  EXPECT_EQ(format.sign_letter, 'F');
  EXPECT_EQ(format.format, '1');

  // The 21 digits split into 8 for the start, 8 for the end, one direction digit and a four-digit
  // offset; the direction is kept as the character '0'.
  const auto zone =
      std::get<TimeZoneCommand>(*decode_one(framed("00", "<SC>250000002500000001330")).command);
  EXPECT_EQ(zone.sign_letter, 'C');
  EXPECT_EQ(zone.dst_start, "25000000");
  EXPECT_EQ(zone.dst_end, "25000000");
  EXPECT_EQ(zone.direction, '0');
  EXPECT_EQ(zone.offset, "1330");
}

// A sign drops any frame whose checksum does not match, whatever the body says.
TEST(FrameDecoder, RejectsWrongChecksumsButStillNamesTheKind) {
  struct Case {
    const char* name;
    std::string wire;
    CommandKind kind;
  };
  // "0f" fails even though its value matches, so the received sum must equal the expected
  // upper-case digits exactly; a changed tag such as FB keeps its kind but loses its sum.
  const Case cases[] = {
      {"one bit off", "<ID01><L1><PB><FE><MC><WC><FE>HELLO36<E>", CommandKind::Message},
      {"lower-case checksum", "<ID00><SS>080303251030000f<E>", CommandKind::Clock},
      {"body byte changed", "<ID00><FB>035<E>", CommandKind::HourFormat},
      {"checksum of a different body", "<ID00><SA>24033101241027021010027<E>",
       CommandKind::TimeZone},
      {"unknown body", "<ID03>hello00<E>", CommandKind::Unknown},
      {"end marker inside text", framed("01", message_body('A', "A<E>B")), CommandKind::Message},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameParser parser;
    const auto events = parser.feed(c.wire);
    // An end marker inside the text cuts the frame early, so the last two body bytes before it are
    // taken as the checksum; only the first event is decoded.
    ASSERT_FALSE(events.empty());
    const FrameVerdict v = decode_frame(std::get<ReceivedFrame>(events.at(0)));
    EXPECT_EQ(v.status, FrameStatus::BadSum);
    EXPECT_EQ(v.kind, c.kind);
    EXPECT_FALSE(v.command.has_value());
    // Both sums are reported so that a mismatch can be shown.
    EXPECT_NE(v.checksum_received, v.checksum_expected);
  }
}

// Right checksum, wrong content: the grammar and the value ranges.
TEST(FrameDecoder, RejectsMalformedBodies) {
  struct Case {
    std::string address;
    std::string body;
    CommandKind kind;
  };
  // framed() computes the correct sum, so each case fails on grammar or range alone; clock and
  // hour format frames must go to address 00, and a time zone body needs exactly 21 digits.
  const Case cases[] = {
      {"01", "<L1><PB><FE><MF><WC><FE>HI", CommandKind::Message},   // speed beyond E
      {"01", "<L1><PB><FE><Mc><WC><FE>HI", CommandKind::Message},   // lower-case speed
      {"01", "<L1><PA><FE><MC><WC><FE>HI", CommandKind::Message},   // wrong header
      {"01", "<L1><PB><FE><MC>", CommandKind::Message},              // header cut short
      {"01", message_body('A', std::string("A\0B", 3)), CommandKind::Message},  // NUL in text
      {"01", "<SS>08030325103000", CommandKind::Clock},              // clock not broadcast
      {"00", "<SS>0803032510300", CommandKind::Clock},               // 13 digits
      {"00", "<SS>080303251030000", CommandKind::Clock},             // 15 digits
      {"00", "<SS>08080325103000", CommandKind::Clock},              // weekday 08
      {"00", "<SS>08001325103000", CommandKind::Clock},              // weekday 00
      {"00", "<SS>08031325103000", CommandKind::Clock},              // month 13
      {"00", "<SS>08030300103000", CommandKind::Clock},              // day 00
      {"00", "<SS>08030325243000", CommandKind::Clock},              // hour 24
      {"00", "<SS>08030325106000", CommandKind::Clock},              // minute 60
      {"00", "<SS>0803032510300x", CommandKind::Clock},              // not a digit
      {"00", "<FG>0", CommandKind::HourFormat},                      // letter beyond F
      {"00", "<FA>2", CommandKind::HourFormat},                      // format 2
      {"00", "<FA>", CommandKind::HourFormat},                       // no format
      {"01", "<FA>0", CommandKind::HourFormat},                      // not broadcast
      {"00", "<SA>2403310124102702101000", CommandKind::TimeZone},   // 22 digits
      {"00", "<SG>240331012410270210100", CommandKind::TimeZone},    // letter beyond F
      {"00", "<SA>241331012410270210100", CommandKind::TimeZone},    // start month 13
      {"00", "<SA>240331242410270210100", CommandKind::TimeZone},    // start hour 24
      {"00", "<SA>240331012410000010100", CommandKind::TimeZone},    // end day 00
      {"00", "<SA>240331012410270220100", CommandKind::TimeZone},    // direction 2
      {"00", "<SA>240331012410270211401", CommandKind::TimeZone},    // offset past 1400
      {"00", "<SA>240331012410270210160", CommandKind::TimeZone},    // offset minute 60
      {"00", "<SA>24033101241027021010 ", CommandKind::TimeZone},    // not a digit
      {"05", "<XX>", CommandKind::Unknown},
      {"05", "", CommandKind::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address + " " + c.body);
    const FrameVerdict v = decode_one(framed(c.address, c.body));
    EXPECT_EQ(v.status, FrameStatus::Malformed);
    EXPECT_EQ(v.kind, c.kind);
    EXPECT_FALSE(v.command.has_value());
    EXPECT_FALSE(v.problem.empty());
  }
}

// A zero month and day in a transition mean no daylight saving, and 1400 is the largest offset
// accepted; address FF with 255 bytes of FF text also passes.
TEST(FrameDecoder, EdgeValuesThatAreStillValid) {
  const std::string bodies[] = {
      "<SA>240000002400000011400",  // no DST either way, the largest offset
      "<SF>000101000012312300000",  // earliest and latest transition hours, offset zero
      "<SS>00010101000000",
      "<FA>1",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    EXPECT_EQ(decode_one(framed("00", body)).status, FrameStatus::Ok);
  }
  EXPECT_EQ(decode_one(framed("FF", message_body('A', std::string(255, '\xFF')))).status,
            FrameStatus::Ok);
}

// A single byte between the header and the end marker cannot hold a two-digit checksum, so this is
// Malformed, not BadSum.
TEST(FrameDecoder, FrameTooShortForAChecksumIsMalformed) {
  const FrameVerdict v = decode_one("<ID01>7<E>");
  EXPECT_EQ(v.status, FrameStatus::Malformed);
  EXPECT_FALSE(v.command.has_value());
}

// The new ID 00 is refused, though the kind is still recognised as ResetId.
TEST(FrameDecoder, ResetIdToZeroIsMalformed) {
  const FrameVerdict v = decode_one("<ID><00><E>");
  EXPECT_EQ(v.status, FrameStatus::Malformed);
  EXPECT_EQ(v.kind, CommandKind::ResetId);
  EXPECT_FALSE(v.command.has_value());
}

}  // namespace
}  // namespace signsim
