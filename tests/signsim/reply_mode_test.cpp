/*
 * Tests the reply grammar. parse_reply_mode reads text such as "late 250" or "raw 41 43 4b" into a
 * ReplyMode, and reply_for turns that into the bytes and delay a sign sends. reply_mode_now
 * rereads a control file and falls back to a given default when the file is absent, blank or
 * invalid, reporting only the invalid case as a warning.
 */
#include "reply_mode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "control_file.h"
#include "temp_dir.h"

namespace signsim {
namespace {

// From what a test writes to what the controller then reads off the line.
TEST(ReplyMode, EachModeGivesItsBytes) {
  struct Case {
    const char* text;
    std::string bytes;
    int delay_ms;
  };
  // Surrounding whitespace and letter case are ignored. Raw hex may be spaced or not, and "raw
  // 00FF" yields a zero byte then 0xFF, which the two-argument string constructor keeps.
  const Case cases[] = {
      {"ack", "ACK", 0},
      {"  ACK\n", "ACK", 0},
      {"silent", "", 0},
      {"nak", "NACK", 0},
      {"late 250", "ACK", 250},
      {"late\t0", "ACK", 0},
      {"raw 41434B5A5A", "ACKZZ", 0},
      {"raw 41 43 4b", "ACK", 0},
      {"raw 00FF", std::string("\0\xFF", 2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto mode = parse_reply_mode(c.text, &error);
    ASSERT_TRUE(mode.has_value()) << error;
    const Reply reply = reply_for(*mode);
    EXPECT_EQ(reply.bytes, c.bytes);
    EXPECT_EQ(reply.delay_ms, c.delay_ms);
  }
}

// The controller reads three bytes, and a fourth after an 'N': each failure mode must look
// like what it claims to be under that rule.
TEST(ReplyMode, FailureModesLookRightToAThreeByteReader) {
  // Dereferencing is sound here because these texts parse; NACK is four bytes beginning with 'N'.
  const Reply nak = reply_for(*parse_reply_mode("nak", nullptr));
  EXPECT_EQ(nak.bytes.size(), 4u);
  EXPECT_EQ(nak.bytes[0], 'N');

  // Garbage must be exactly three bytes, so the reader stops there. It must not equal ACK, and it
  // must not begin with 'N', or the reader would wait for a fourth byte.
  const Reply garbage = reply_for(*parse_reply_mode("garbage", nullptr));
  EXPECT_EQ(garbage.bytes.size(), 3u);
  EXPECT_NE(garbage.bytes, "ACK");
  EXPECT_NE(garbage.bytes[0], 'N');
}

TEST(ReplyMode, RejectsWhatItCannotPlay) {
  // Rejected are empty text, unknown words, trailing words, late with no number, a non-number, a
  // negative or 600001, raw with no digits, an odd digit count or a non-hex digit.
  const char* cases[] = {"", "   ", "yes", "ack please", "late", "late soon", "late -5",
                         "late 600001", "raw", "raw 414", "raw 4G", "silent 3"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(parse_reply_mode(text, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST(ControlFile, OverridesTheDefaultOnlyWhileItSaysSomethingValid) {
  testing::TempDir dir;
  const std::string path = dir.path() + "/control";
  ReplyMode fallback;
  fallback.kind = ReplyMode::Kind::Nak;

  struct Step {
    const char* name;
    const char* content;  // null: no file
    std::string bytes;
    bool warns;
  };
  const Step steps[] = {
      {"no file", nullptr, "NACK", false},
      {"blank file", " \n", "NACK", false},
      {"file says silent", "silent\n", "", false},
      {"file rewritten", "raw 5A", "Z", false},
      {"file nonsense", "maybe", "NACK", true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Each step starts with the file removed; a null content leaves it absent.
    std::remove(path.c_str());
    if (s.content) std::ofstream(path) << s.content;
    std::string warning;
    EXPECT_EQ(reply_for(reply_mode_now(path, fallback, &warning)).bytes, s.bytes);
    EXPECT_EQ(!warning.empty(), s.warns) << warning;
  }
  // An empty path gives back the fallback, even with a null warning pointer.
  EXPECT_EQ(reply_mode_now("", fallback, nullptr).kind, ReplyMode::Kind::Nak);
}

}  // namespace
}  // namespace signsim
