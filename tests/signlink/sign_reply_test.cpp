// Awaiting the sign's answer after the time-zone command: one deadline for the whole answer.
#include "sign_exchange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace signlink {
namespace {

using std::chrono::milliseconds;

// A sign that answers with `bytes`, each arriving `at` milliseconds after the answer is first
// awaited, and then stays silent; or whose line hangs up at `hangUpAtByte`. It takes no time
// itself: a read whose deadline comes before the next byte's arrival times out, as a real
// read would at its deadline.
class TimedSign : public SignLink {
 public:
  struct Arrival {
    char byte;
    int at;
  };
  explicit TimedSign(std::vector<Arrival> arrivals, std::size_t hangUpAtByte = std::string::npos)
      : arrivals_(std::move(arrivals)), hangUpAt_(hangUpAtByte), start_(LinkClock::now()) {}

  int ReadByteBy(LinkClock::time_point deadline, unsigned char* target) override {
    ++reads;
    if (next_ == hangUpAt_) return -1;
    if (next_ >= arrivals_.size() || start_ + milliseconds(arrivals_[next_].at) > deadline) return 0;
    *target = static_cast<unsigned char>(arrivals_[next_++].byte);
    return 1;
  }
  bool WriteByte(unsigned char) override { return true; }
  void DiscardInput() override {}
  std::string FailureReason() const override { return "hung up"; }
  void Pause(unsigned) override {}
  void PauseUntil(LinkClock::time_point) override {}
  void PauseForTickStep() override {}

  int reads = 0;

 private:
  std::vector<Arrival> arrivals_;
  std::size_t hangUpAt_;
  std::size_t next_ = 0;
  LinkClock::time_point start_;
};

// Bytes that arrive together, `at` ms after the answer is awaited.
std::vector<TimedSign::Arrival> At(int at, const std::string& bytes) {
  std::vector<TimedSign::Arrival> arrivals;
  for (char b : bytes) arrivals.push_back({b, at});
  return arrivals;
}

TEST(SignReplyTest, TheWholeAnswerMustComeByOneDeadline) {
  const int bound = static_cast<int>(kAnswerBound.count());
  const struct {
    const char* what;
    std::vector<TimedSign::Arrival> arrivals;
    std::size_t hangUpAtByte;
    bool acknowledged, whole, lineFailed;
    std::string received;
  } cases[] = {
      {"whole ACK in time", At(5, "ACK"), std::string::npos, true, true, false, "ACK"},
      {"ACK late by half the bound", At(bound / 2, "ACK"), std::string::npos, true, true, false, "ACK"},
      {"ACK late by twice the bound", At(2 * bound, "ACK"), std::string::npos, false, false, false, ""},
      {"ACK that begins in time and ends too late",
       {{'A', bound - 200}, {'C', bound - 100}, {'K', bound + 100}}, std::string::npos, false, false, false, "AC"},
      {"garbage", At(5, "X?7"), std::string::npos, false, true, false, "X?7"},
      {"nothing", {}, std::string::npos, false, false, false, ""},
      {"negative answer, four bytes", At(5, "NACK"), std::string::npos, false, true, false, "NACK"},
      {"N alone", At(5, "N"), std::string::npos, false, false, false, "N"},
      {"ACK and more: only three read", At(5, "ACKACK"), std::string::npos, true, true, false, "ACK"},
      {"lower case", At(5, "ack"), std::string::npos, false, true, false, "ack"},
      {"hang-up while waiting", {}, 0, false, false, true, ""},
      {"hang-up after the first byte", At(5, "ACK"), 1, false, false, true, "A"},
  };
  for (const auto& c : cases) {
    TimedSign sign(c.arrivals, c.hangUpAtByte);
    const SignReply reply = AwaitSignReply(sign);
    EXPECT_EQ(reply.Acknowledged(), c.acknowledged) << c.what;
    EXPECT_EQ(reply.whole, c.whole) << c.what;
    EXPECT_EQ(reply.lineFailed, c.lineFailed) << c.what;
    EXPECT_EQ(reply.received, c.received) << c.what;
  }
}

// Nothing by the deadline: the answer is not asked for again byte after byte, each with a
// bound of its own, as a late answer would then be read as a wrong one.
TEST(SignReplyTest, ReadingStopsAtTheFirstByteNotInTime) {
  const struct {
    const char* what;
    std::vector<TimedSign::Arrival> arrivals;
    int reads;
  } cases[] = {
      {"silence", {}, 1},
      {"late answer", At(1500, "ACK"), 1},
      {"first byte in time only", {{'A', 10}, {'C', 1500}, {'K', 1500}}, 2},
      {"whole", At(10, "ACK"), 3},
  };
  for (const auto& c : cases) {
    TimedSign sign(c.arrivals);
    AwaitSignReply(sign);
    EXPECT_EQ(sign.reads, c.reads) << c.what;
  }
}

}  // namespace
}  // namespace signlink
