/*
 * Checks that FrameParser splits a byte stream into ReceivedFrame and SkippedBytes events, in
 * stream order, however the stream is chunked. A parser keeps its state across feed calls. Bytes
 * that may still begin a frame are held back until decided, so feeding one byte at a time gives
 * the same result as one chunk. An optional cap bounds both a frame and each skipped piece.
 * Checksums are not verified here; the last two bytes before "<E>" are simply taken as the
 * checksum.
 */
#include "frame_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire_frames.h"

namespace signsim {
namespace {

using testing::framed;
using testing::message_frame;

// frames_of and skipped_of each drop the other kind of event, and skipped_of joins all skipped
// pieces into one string.
std::vector<ReceivedFrame> frames_of(const std::vector<ParserEvent>& events) {
  std::vector<ReceivedFrame> out;
  for (const ParserEvent& e : events) {
    if (const auto* f = std::get_if<ReceivedFrame>(&e)) out.push_back(*f);
  }
  return out;
}

std::string skipped_of(const std::vector<ParserEvent>& events) {
  std::string out;
  for (const ParserEvent& e : events) {
    if (const auto* s = std::get_if<SkippedBytes>(&e)) out += s->bytes;
  }
  return out;
}

// Each byte goes to its own feed call, so any state lost between calls shows up as a difference.
std::vector<ParserEvent> feed_byte_by_byte(FrameParser& parser, const std::string& bytes) {
  std::vector<ParserEvent> all;
  for (char c : bytes) {
    for (ParserEvent& e : parser.feed(std::string(1, c))) all.push_back(std::move(e));
  }
  return all;
}

TEST(FrameParser, SplitsAnAddressedFrameIntoAddressBodyAndChecksum) {
  FrameParser parser;
  const auto frames = frames_of(parser.feed("<ID01><L1><PB><FE><MC><WC><FE>HELLO37<E>"));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_FALSE(frames[0].reset_id);
  EXPECT_EQ(frames[0].address, "01");
  EXPECT_EQ(frames[0].body, "<L1><PB><FE><MC><WC><FE>HELLO");
  EXPECT_EQ(frames[0].checksum, "37");
  EXPECT_EQ(frames[0].raw, "<ID01><L1><PB><FE><MC><WC><FE>HELLO37<E>");
}

// The unframed reset ID has no checksum: the address holds the new ID and the body stays empty.
TEST(FrameParser, TakesTheUnframedResetIdWithItsNewId) {
  FrameParser parser;
  const auto events = parser.feed("<ID><1A><E>");
  const auto frames = frames_of(events);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].reset_id);
  EXPECT_EQ(frames[0].address, "1A");
  EXPECT_EQ(frames[0].body, "");
  EXPECT_EQ(skipped_of(events), "");
}

// Noise around frames is reported, in order, and never costs the frame after it.
TEST(FrameParser, SkipsJunkAndResynchronises) {
  const std::string good = message_frame("02", 'A', "HI");
  struct Case {
    const char* name;
    std::string before;
    std::string expected_skipped;
  };
  // No prefix becomes a frame ("<ID0a>" fails on its lower-case digit), yet the frame after each
  // one is found; the "tail" after the frame is noise too.
  const Case cases[] = {
      {"plain noise", "xyz\r\n", "xyz\r\n"},
      {"lone angle brackets", "<<I<I<", "<<I<I<"},
      {"a bracket right before", "<", "<"},
      {"half a start right before", "<I", "<I"},
      {"header with lower-case hex", "<ID0a>", "<ID0a>"},
      {"header without closing bracket", "<ID01X", "<ID01X"},
      {"reset-ID with a bad digit", "<ID><1G><E>", "<ID><1G><E>"},
      {"reset-ID cut short", "<ID><1", "<ID><1"},
      {"high bytes", "\xC0\xFF\x80", "\xC0\xFF\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameParser parser;
    const auto events = parser.feed(c.before + good + "tail");
    const auto frames = frames_of(events);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].raw, good);
    EXPECT_EQ(skipped_of(events), c.expected_skipped + "tail");
    ASSERT_FALSE(events.empty());
    // The noise event comes before the frame, so order is kept.
    EXPECT_TRUE(std::holds_alternative<SkippedBytes>(events.front()));
  }
}

TEST(FrameParser, ByteByByteGivesTheSameFramesAsOneChunk) {
  // "<ID01>short<E>" counts as a frame because checksums are not checked, making four; "<I" is
  // skipped once the next '<' breaks it.
  const std::string stream = "noise" + message_frame("01", 'C', "HELLO \xC4\xD6") +
                             "<ID><03><E>" + "<I" + framed("00", "<SS>08030325103000") +
                             "<ID01>short<E>" + "<";
  FrameParser whole;
  const auto at_once = whole.feed(stream);
  FrameParser trickle;
  const auto one_by_one = feed_byte_by_byte(trickle, stream);

  EXPECT_EQ(frames_of(one_by_one), frames_of(at_once));
  EXPECT_EQ(skipped_of(one_by_one), skipped_of(at_once));
  EXPECT_EQ(frames_of(at_once).size(), 4u);
  EXPECT_EQ(skipped_of(at_once), "noise<I");  // the final '<' may still start a frame
}

TEST(FrameParser, HoldsBackAPartialStartUntilItIsDecided) {
  FrameParser parser;
  // "<I" is held back, so only "ab" is skipped; "D05>x" then completes the header, but the frame
  // stays open with no event until "00<E>" arrives, and its two digits become the checksum.
  EXPECT_EQ(skipped_of(parser.feed("ab<I")), "ab");
  const auto events = parser.feed("D05>x");
  EXPECT_TRUE(frames_of(events).empty());
  EXPECT_EQ(skipped_of(events), "");
  const auto rest = parser.feed("00<E>");
  const auto frames = frames_of(rest);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].address, "05");
  EXPECT_EQ(frames[0].body, "x");
  EXPECT_EQ(frames[0].checksum, "00");
}

// Text is not escaped: the first "<E>" ends the frame wherever it is, and the rest is noise.
TEST(FrameParser, EndMarkerInsideTextEndsTheFrame) {
  FrameParser parser;
  const std::string text = "A<E>B";
  const auto events = parser.feed(message_frame("01", 'A', text));
  const auto frames = frames_of(events);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].raw, "<ID01>" + testing::message_body('A', "A") + "<E>");
  // The body ends with "<FE>A", so the two bytes before the first "<E>" are ">A", and these are
  // taken as the checksum.
  EXPECT_EQ(frames[0].checksum, ">A");
  // The rest (the "B", the sum and a "<E>" with no header) has no start and is skipped.
  EXPECT_EQ(skipped_of(events), "B" + xor_checksum(testing::message_body('A', text)) + "<E>");
}

TEST(FrameParser, DropsAFrameThatOutgrowsTheCapAndParsesTheNextOne) {
  constexpr std::size_t kCap = 64;
  FrameParser parser(kCap);
  const std::string runaway = "<ID01>" + std::string(200, 'x');
  const std::string good = message_frame("01", 'A', "OK");
  // The runaway is 206 bytes with no end marker, so it is dropped once it outgrows 64, with
  // overlong_frame set once; the leftover x's are plain noise, and the good frame after them still
  // parses.
  const auto events = parser.feed(runaway + good);

  std::size_t overlong = 0;
  for (const ParserEvent& e : events) {
    if (const auto* s = std::get_if<SkippedBytes>(&e)) {
      EXPECT_LE(s->bytes.size(), kCap);
      if (s->overlong_frame) {
        ++overlong;
        EXPECT_EQ(s->bytes.substr(0, 6), "<ID01>");
      }
    }
  }
  EXPECT_EQ(overlong, 1u);
  const auto frames = frames_of(events);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].raw, good);
}

TEST(FrameParser, AFrameExactlyAtTheCapIsKept) {
  // 6 header bytes, 53 body bytes, 2 checksum bytes and 3 bytes of "<E>" make 64, so the cap is
  // inclusive.
  const std::string frame = framed("01", std::string(64 - 11, 'x'));
  ASSERT_EQ(frame.size(), 64u);
  FrameParser at_cap(64);
  EXPECT_EQ(frames_of(at_cap.feed(frame)).size(), 1u);
  FrameParser below(63);
  EXPECT_TRUE(frames_of(below.feed(frame)).empty());
}

TEST(FrameParser, EndlessNoiseIsReportedInBoundedPieces) {
  constexpr std::size_t kCap = 32;
  FrameParser parser(kCap);
  const std::string noise(1000, 'z');
  // Every event must be skipped bytes, since std::get throws otherwise, and no piece may exceed 32
  // bytes.
  const auto events = parser.feed(noise);
  EXPECT_EQ(skipped_of(events), noise);
  for (const ParserEvent& e : events) {
    EXPECT_LE(std::get<SkippedBytes>(e).bytes.size(), kCap);
  }
}

}  // namespace
}  // namespace signsim
