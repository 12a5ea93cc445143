// The frames the sender writes, made with the same builders and the same clock and zone
// arithmetic as the window, from the command line instead of the window's controls.
#pragma once

#include <string>
#include <vector>

#include "clock_step.h"
#include "sender_options.h"

namespace korvelsend {

// What the PC knows about its own time: the platform answers, tests fake it.
class PcClock {
 public:
  virtual ~PcClock() = default;
  virtual LocalClockTime Now() const = 0;
  // Minutes with UTC = local time + bias at that local moment, by the PC's own rules
  // (daylight saving included), as the window converts its shown time.
  virtual long BiasAt(const LocalClockTime& local) const = 0;
  // The PC's standard bias, from which the window presets its zone list.
  virtual long StandardBias() const = 0;
};

// The message command for one sign.
std::string MessageFrame(const SenderOptions& options, int sign);

// The window's clock step for one sign (the clock, the hour format, the time zone), made from
// the command line as the window makes it from its controls.
korvel::ClockStepFrames ClockStep(const SenderOptions& options, int sign, const LocalClockTime& shown,
                                  const PcClock& pc);

// The local time a clock step sends: the given one, or the PC's at this moment.
LocalClockTime ShownTime(const SenderOptions& options, const PcClock& pc);

// Every frame of the run in the order they would go out, for --print.
std::vector<std::string> FramesToSend(const SenderOptions& options, const PcClock& pc);

// A frame as one line of text: printable ASCII as it is, a backslash as "\\", any other
// byte as "\xHH".
std::string PrintableFrame(const std::string& frame);

}  // namespace korvelsend
