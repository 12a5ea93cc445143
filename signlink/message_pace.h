// How the bytes of the message command are paced. Signs in the field have always been fed one
// byte per step of the Windows system timer: the pause before each byte lasts until the tick
// count has moved on, which on Windows is about 15.6 ms. An operator whose signs take bytes
// faster may choose a fixed pause instead. The other waits of a transfer (200 ms, 50 ms) are
// not paces and always last their length.
#pragma once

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

// Writes `command` with a pause before every byte, first byte first. `beforeByte` (may be
// empty) runs before each pause: the window's progress count. Stops at the first byte that
// `writeByte` could not write and returns false; true when every byte went out.
bool WritePaced(const std::string& command, const std::function<void()>& pauseBeforeByte,
                const std::function<bool(unsigned char)>& writeByte, const std::function<void()>& beforeByte);

}  // namespace signlink
