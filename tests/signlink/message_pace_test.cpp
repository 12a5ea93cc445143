// The pacing of the message's bytes against a system timer that the test drives: the pause
// before each byte lasts until the tick count has moved on, one whole step of the timer,
// whatever that step is.
#include "message_pace.h"
#include "sign_exchange.h"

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

// A line on the fake timer: the tick-step pause waits for the tick count as the Windows
// programs do; a write takes 100 us, as a byte handed to a serial driver does, and may fail
// at a chosen byte. Fixed-pace pauses are recorded with the moment they wait for.
class LineOnTimer : public SignLink {
 public:
  explicit LineOnTimer(FakeSystemTimer& timer) : timer_(timer) {}

  bool WriteByte(unsigned char byte) override {
    if (written.size() == failsAtByte) return false;
    written.push_back({static_cast<char>(byte), timer_.Ticks(), timer_.NowMicros()});
    timer_.Spend(100);
    return true;
  }
  int ReadByteBy(LinkClock::time_point, unsigned char*) override { return 0; }
  void DiscardInput() override {}
  std::string FailureReason() const override { return "pulled"; }
  void Pause(unsigned) override {}
  void PauseUntil(LinkClock::time_point due) override {
    ++pauses;
    dues.push_back(due);
  }
  void PauseForTickStep() override {
    ++pauses;
    WaitForTicks(1, timer_.Source(), timer_.Idler());
  }

  std::vector<WrittenByte> written;
  std::vector<LinkClock::time_point> dues;
  std::size_t failsAtByte = std::string::npos;
  int pauses = 0;

 private:
  FakeSystemTimer& timer_;
};

// Writes `frame` as the senders do, each byte after a tick-step pause.
std::vector<WrittenByte> SendPaced(FakeSystemTimer& timer, const std::string& frame) {
  LineOnTimer line(timer);
  EXPECT_TRUE(WritePacedMessage(line, frame, MessagePace::TickStep(), nullptr));
  return line.written;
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
  for (const MessagePace pace : {MessagePace::TickStep(), MessagePace::Fixed(16)}) {
    FakeSystemTimer timer(1000, 50);
    LineOnTimer line(timer);
    line.failsAtByte = 3;  // the adapter is pulled here
    int counted = 0;
    EXPECT_FALSE(WritePacedMessage(line, "ABCDEFGH", pace, [&counted] { ++counted; })) << DescribePace(pace);
    std::string written;
    for (const WrittenByte& byte : line.written) written += byte.value;
    EXPECT_EQ(written, "ABC") << DescribePace(pace);
    EXPECT_EQ(line.pauses, 4) << DescribePace(pace) << ": a pause before each byte tried, none after the failure";
    EXPECT_EQ(counted, 4) << DescribePace(pace);
  }
}

// At a fixed pace each byte is due a pace after the one before it was due, whatever the work
// between them took: the pause is what is left of the pace.
TEST(MessagePaceTest, FixedPaceIsKeptByTheClock) {
  FakeSystemTimer timer(1000, 50);
  LineOnTimer line(timer);
  const auto before = LinkClock::now();
  ASSERT_TRUE(WritePacedMessage(line, "<ID01>HELLO<E>", MessagePace::Fixed(40), nullptr));
  ASSERT_EQ(line.dues.size(), 14u);
  EXPECT_GE(line.dues[0] - before, std::chrono::milliseconds(40)) << "the first byte too waits a pace";
  for (std::size_t i = 1; i < line.dues.size(); ++i) {
    EXPECT_EQ(line.dues[i] - line.dues[i - 1], std::chrono::milliseconds(40)) << "byte " << i;
  }
}

// The schedule of a fixed pace, moment by moment: work in the pause is absorbed, a byte that
// went out a little late keeps the schedule, one that went out later moves it, so that the
// bytes after a stall keep their spacing rather than rush out.
TEST(MessagePaceTest, ScheduleMovesOnlyForABytePastItsTolerance) {
  using std::chrono::microseconds;
  const LinkClock::time_point start{};
  const microseconds pace(16000);
  const struct {
    const char* what;
    std::vector<long long> writtenLateMicros;  // how late each byte went out after it was due
    std::vector<long long> dueMicros;          // when each byte is due, from the start
  } cases[] = {
      {"on time", {0, 0, 0}, {16000, 32000, 48000}},
      {"each a little late", {900, 1500, 300}, {16000, 32000, 48000}},
      {"one held up by a box", {0, 250000, 0}, {16000, 32000, 298000}},
      {"late by just over a tenth", {1601, 0}, {16000, 33601}},
  };
  for (const auto& c : cases) {
    PaceSchedule schedule(start, pace);
    std::vector<long long> dues;
    for (long long late : c.writtenLateMicros) {
      dues.push_back(std::chrono::duration_cast<microseconds>(schedule.Due() - start).count());
      schedule.Written(schedule.Due() + microseconds(late));
    }
    EXPECT_EQ(dues, c.dueMicros) << c.what;
  }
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
