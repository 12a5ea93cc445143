// Reading the sign's reply after the time-zone command.
#include "sign_reply.h"

#include <gtest/gtest.h>

#include <string>

namespace signlink {
namespace {

// Plays a sign that sends `reply` and then stays silent; counts the reads.
struct ScriptedSign {
  std::string reply;
  std::size_t reads = 0;
  std::size_t next = 0;

  ByteReader Reader() {
    return [this](unsigned char* target) {
      ++reads;
      if (next >= reply.size()) return 0;  // time-out: target untouched
      *target = static_cast<unsigned char>(reply[next++]);
      return 1;
    };
  }
};

TEST(SignReplyTest, OnlyExactlyAckCounts) {
  const struct {
    const char* what;
    std::string reply;
    bool acknowledged;
    std::size_t reads;
    std::string received;  // what the caller is told arrived
  } cases[] = {
      {"ACK", "ACK", true, 3, "ACK"},
      {"ACK followed by more bytes: only three read", "ACKNOWLEDGED", true, 3, "ACK"},
      {"silence: three timed-out reads", "", false, 3, ""},
      {"negative reply is four bytes", "NACK", false, 4, "NACK"},
      {"N alone, then silence", "N", false, 4, "N"},
      {"garbage", "X?7", false, 3, "X?7"},
      {"lower case", "ack", false, 3, "ack"},
      {"cut short", "AC", false, 3, "AC"},
      {"late first byte lost", std::string("\0CK", 3), false, 3, std::string("\0CK", 3)},
  };
  for (const auto& c : cases) {
    ScriptedSign sign{c.reply};
    EXPECT_EQ(ReadSignReply(sign.Reader()), c.acknowledged) << c.what;
    EXPECT_EQ(sign.reads, c.reads) << c.what;

    ScriptedSign again{c.reply};
    const SignReply reply = ReadSignReplyBytes(again.Reader());
    EXPECT_EQ(reply.acknowledged, c.acknowledged) << c.what;
    EXPECT_EQ(reply.received, c.received) << c.what;
  }
}

}  // namespace
}  // namespace signlink
