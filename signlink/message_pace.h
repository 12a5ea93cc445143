// How the bytes of the message command are paced. Signs in the field have always been fed one
// byte per step of the Windows system timer: the pause before each byte lasts until the tick
// count has moved on, which on Windows is about 15.6 ms. An operator whose signs take bytes
// faster may choose a fixed pause instead. The other waits of a transfer (200 ms, 50 ms) are
// not paces and always last their length.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace signlink {

// Bounds of a fixed pace an operator may choose, in milliseconds.
const unsigned kFewestPaceMs = 1;
const unsigned kMostPaceMs = 100;

struct MessagePace {
  // 0: until the system's tick count has moved on by one step (the default on Windows);
  // kFewestPaceMs..kMostPaceMs: a pause of exactly that many milliseconds.
  unsigned fixedMs = 0;

  static MessagePace TickStep() { return MessagePace{}; }
  static MessagePace Fixed(unsigned milliseconds) { return MessagePace{milliseconds}; }
  bool IsTickStep() const { return fixedMs == 0; }
};

// An operator's pace setting, "1" to "100" (milliseconds, decimal digits only); none for
// anything else.
std::optional<unsigned> ParsePaceMs(const std::string& text);

// The pace in words for people: "one step of the system timer" or "16 ms".
std::string DescribePace(const MessagePace& pace);

// The system's millisecond tick count (GetTickCount on Windows); it wraps after 49.7 days.
using TickSource = std::function<std::uint32_t()>;

// Returns once `ticks` has moved on by at least `milliseconds` from its value at the call, as
// the window's Pause has always measured. Between two looks at the count it runs `idle`
// (which handles window messages, or sleeps a little). The difference is taken unsigned, so
// the wrap of the counter does no harm. A pause of 1 thus lasts until the next step of the
// counter: one whole step when it starts right after one, as the paced bytes do.
void WaitForTicks(unsigned milliseconds, const TickSource& ticks, const std::function<void()>& idle);

// The step in which `ticks` moves, in milliseconds: the mean of `changes` changes watched in a
// row (about 15.6 on Windows, 1 under Wine). Takes `changes` steps of time.
double MeasureTickStep(const TickSource& ticks, const std::function<void()>& idle, int changes = 8);

// The moments the bytes of a message are due at a fixed pace: the first a pace after the start,
// each further one a pace after the one before, by the clock, so that the work between two
// bytes comes out of the pause. A byte that went out late by more than a tenth of the pace
// (the window was busy with a box, the machine with something else) moves the schedule to
// itself: the bytes after it keep their spacing instead of hurrying to catch up, which a sign
// could not take.
class PaceSchedule {
 public:
  PaceSchedule(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::duration pace)
      : pace_(pace), due_(start + pace) {}

  std::chrono::steady_clock::time_point Due() const { return due_; }

  // The byte that was due went out at `at` (no earlier than it was due).
  void Written(std::chrono::steady_clock::time_point at) {
    const bool late = at - due_ > pace_ / 10;
    due_ = (late ? at : due_) + pace_;
  }

 private:
  std::chrono::steady_clock::duration pace_;
  std::chrono::steady_clock::time_point due_;
};

}  // namespace signlink
