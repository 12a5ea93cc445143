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
  } cases[] = {
      {"ACK", "ACK", true, 3},
      {"ACK followed by more bytes: only three read", "ACKNOWLEDGED", true, 3},
      {"silence: three timed-out reads", "", false, 3},
      {"negative reply is four bytes", "NACK", false, 4},
      {"N alone, then silence", "N", false, 4},
      {"garbage", "X?7", false, 3},
      {"lower case", "ack", false, 3},
      {"cut short", "AC", false, 3},
      {"late first byte lost", std::string("\0CK", 3), false, 3},
  };
  for (const auto& c : cases) {
    ScriptedSign sign{c.reply};
    EXPECT_EQ(ReadSignReply(sign.Reader()), c.acknowledged) << c.what;
    EXPECT_EQ(sign.reads, c.reads) << c.what;
  }
}

}  // namespace
}  // namespace signlink
