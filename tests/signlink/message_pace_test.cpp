// The pacing of the message's bytes against a system timer that the test drives: the pause
// before each byte lasts until the tick count has moved on, one whole step of the timer,
// whatever that step is.
#include "message_pace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace signlink {
namespace {

// A PC's timer as the tests see it: time runs on only while the program looks at the clock
// or waits, and the tick count moves in whole steps of the timer, as GetTickCount does (on
// Windows 15 or 16 ms at a time for a step of 15.625 ms).
class FakeSystemTimer {
 public:
  FakeSystemTimer(long long stepMicros, long long idleMicros, std::uint32_t startTicks = 0)
      : stepMicros_(stepMicros), idleMicros_(idleMicros), startTicks_(startTicks) {}

  std::uint32_t Ticks() const {
    const long long ms = (nowMicros_ / stepMicros_) * stepMicros_ / 1000;
    return static_cast<std::uint32_t>(startTicks_ + static_cast<std::uint32_t>(ms));
  }
  void Idle() {
    nowMicros_ += idleMicros_;
    ++idles_;
  }
  void Spend(long long micros) { nowMicros_ += micros; }
  long long NowMicros() const { return nowMicros_; }
  int Idles() const { return idles_; }

  TickSource Source() {
    return [this] { return Ticks(); };
  }
  std::function<void()> Idler() {
    return [this] { Idle(); };
  }

 private:
  long long stepMicros_;
  long long idleMicros_;
  std::uint32_t startTicks_;
  long long nowMicros_ = 0;
  int idles_ = 0;
};

struct WrittenByte {
  char value;
  std::uint32_t ticks;
  long long micros;
};

// Writes `frame` as the senders do, each byte after a tick-step pause; the write itself takes
// 100 us, as a byte handed to a serial driver does.
std::vector<WrittenByte> SendPaced(FakeSystemTimer& timer, const std::string& frame) {
  std::vector<WrittenByte> written;
  const bool sent = WritePaced(
      frame, [&timer] { WaitForTicks(1, timer.Source(), timer.Idler()); },
      [&](unsigned char byte) {
        written.push_back({static_cast<char>(byte), timer.Ticks(), timer.NowMicros()});
        timer.Spend(100);
        return true;
      },
      nullptr);
  EXPECT_TRUE(sent);
  return written;
}

TEST(MessagePaceTest, EachByteWaitsOneStepOfTheTimer) {
  const struct {
    const char* what;
    long long stepMicros;
    long long idleMicros;                  // how long one round of the pump takes
    std::vector<std::uint32_t> tickSteps;  // the steps the tick count may move by
  } cases[] = {
      {"Windows, 15.625 ms", 15625, 50, {15, 16}},
      {"Windows, a pump that sleeps a millisecond a round", 15625, 1000, {15, 16}},
      {"Wine, 1 ms", 1000, 50, {1}},
      {"a coarse 31.25 ms timer", 31250, 50, {31, 32}},
  };
  const std::string frame = "<ID01><L1><PB><FE><MC><WC><FE>HELLO37<E>";
  for (const auto& c : cases) {
    FakeSystemTimer timer(c.stepMicros, c.idleMicros);
    const std::vector<WrittenByte> written = SendPaced(timer, frame);
    ASSERT_EQ(written.size(), frame.size()) << c.what;
    for (std::size_t i = 1; i < written.size(); ++i) {
      const std::uint32_t moved = written[i].ticks - written[i - 1].ticks;
      EXPECT_TRUE(moved == c.tickSteps.front() || moved == c.tickSteps.back())
          << c.what << ": byte " << i << " came " << moved << " ticks after the one before";
      // In time, one step of the timer, give or take a round of the pump.
      const long long gap = written[i].micros - written[i - 1].micros;
      EXPECT_GT(gap, c.stepMicros - c.idleMicros) << c.what << ": byte " << i;
      EXPECT_LT(gap, c.stepMicros + c.idleMicros) << c.what << ": byte " << i;
    }
    // The whole frame: one step per byte after the first.
    const long long span = written.back().micros - written.front().micros;
    EXPECT_NEAR(static_cast<double>(span) / (frame.size() - 1), static_cast<double>(c.stepMicros),
                static_cast<double>(c.idleMicros))
        << c.what;
  }
}

TEST(MessagePaceTest, WaitsCountTicksAcrossTheWrapOfTheCounter) {
  const struct {
    const char* what;
    long long stepMicros;
    std::uint32_t startTicks;
    unsigned milliseconds;
    std::uint32_t leastTicks, mostTicks;  // what the count may have moved by when it returns
  } cases[] = {
      {"200 ms in steps of 15.6", 15625, 1000, 200, 200, 215},
      {"50 ms in steps of 1", 1000, 5, 50, 50, 50},
      {"1 ms just before the wrap", 15625, 0xFFFFFFF8u, 1, 1, 16},
      {"200 ms across the wrap", 1000, 0xFFFFFF00u, 200, 200, 200},
  };
  for (const auto& c : cases) {
    FakeSystemTimer timer(c.stepMicros, 50, c.startTicks);
    const std::uint32_t before = timer.Ticks();
    WaitForTicks(c.milliseconds, timer.Source(), timer.Idler());
    const std::uint32_t moved = timer.Ticks() - before;
    EXPECT_GE(moved, c.leastTicks) << c.what;
    EXPECT_LE(moved, c.mostTicks) << c.what;
  }
}

TEST(MessagePaceTest, ZeroReturnsAtOnce) {
  FakeSystemTimer timer(15625, 50);
  WaitForTicks(0, timer.Source(), timer.Idler());
  EXPECT_EQ(timer.Idles(), 0);
}

TEST(MessagePaceTest, MeasuredStepIsTheTimers) {
  const struct {
    long long stepMicros;
    double expected;
  } cases[] = {{15625, 15.625}, {1000, 1.0}, {10000, 10.0}};
  for (const auto& c : cases) {
    FakeSystemTimer timer(c.stepMicros, 50);
    // Eight steps of 15 or 16 ticks average 15.625 exactly.
    EXPECT_NEAR(MeasureTickStep(timer.Source(), timer.Idler(), 8), c.expected, 0.2) << c.stepMicros;
  }
}

TEST(MessagePaceTest, WritingStopsAtTheFirstByteThatDoesNotGoOut) {
  std::string written;
  int pauses = 0, counted = 0;
  const bool sent = WritePaced(
      "ABCDEFGH", [&pauses] { ++pauses; },
      [&written](unsigned char byte) {
        if (written.size() == 3) return false;  // the adapter is pulled here
        written += static_cast<char>(byte);
        return true;
      },
      [&counted] { ++counted; });
  EXPECT_FALSE(sent);
  EXPECT_EQ(written, "ABC");
  EXPECT_EQ(pauses, 4) << "a pause before each byte tried, none after the failure";
  EXPECT_EQ(counted, 4);
}

TEST(MessagePaceTest, OperatorsPaceSetting) {
  const struct {
    const char* text;
    std::optional<unsigned> pace;
  } cases[] = {
      {"1", 1u},       {"16", 16u},       {"100", 100u},     {"050", 50u},
      {"0", std::nullopt}, {"101", std::nullopt}, {"", std::nullopt},  {"-5", std::nullopt},
      {"1.5", std::nullopt}, {" 5", std::nullopt}, {"5ms", std::nullopt}, {"0016", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePaceMs(c.text), c.pace) << '"' << c.text << '"';

  EXPECT_EQ(DescribePace(MessagePace::TickStep()), "one step of the system timer");
  EXPECT_EQ(DescribePace(MessagePace::Fixed(16)), "16 ms");
  EXPECT_TRUE(MessagePace().IsTickStep());
  EXPECT_FALSE(MessagePace::Fixed(1).IsTickStep());
}

}  // namespace
}  // namespace signlink
