/*
 * Turns an operator's pace text into milliseconds, names a pace for people, and waits on a
 * wrapping tick counter; MeasureTickStep times the counter's steps through one-millisecond
 * WaitForTicks calls.
 */
#include "message_pace.h"

namespace signlink {

std::optional<unsigned> ParsePaceMs(const std::string& text) {
  // At most three digits keep value below 1000, so it cannot overflow; leading zeros pass, so
  // "007" gives 7.
  if (text.empty() || text.size() > 3) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < kFewestPaceMs || value > kMostPaceMs) return std::nullopt;
  return value;
}

std::string DescribePace(const MessagePace& pace) {
  if (pace.IsTickStep()) return "one step of the system timer";
  return std::to_string(pace.fixedMs) + " ms";
}

void WaitForTicks(unsigned milliseconds, const TickSource& ticks, const std::function<void()>& idle) {
  if (milliseconds == 0) return;
  const std::uint32_t start = ticks();
  // Taken unsigned across the wrap: from start 0xFFFFFFF0 to 0x10 the difference is 0x20, that is
  // 32 ms.
  while (static_cast<std::uint32_t>(ticks() - start) < milliseconds) {
    if (idle) idle();
  }
}

double MeasureTickStep(const TickSource& ticks, const std::function<void()>& idle, int changes) {
  if (changes < 1) changes = 1;
  // Start at a change, so that the first step counted is a whole one.
  WaitForTicks(1, ticks, idle);
  const std::uint32_t first = ticks();
  std::uint32_t last = first;
  for (int i = 0; i < changes; ++i) {
    WaitForTicks(1, ticks, idle);
    last = ticks();
  }
  // Eight changes spanning 125 ms give 15.625.
  return static_cast<double>(static_cast<std::uint32_t>(last - first)) / changes;
}

}  // namespace signlink
