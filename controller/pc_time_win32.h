// The PC's own time-zone rules, as the window and the command-line sender both apply them
// to a local date and time before it goes to a sign.
#pragma once

#include "clock_math.h"

namespace korvel {

// Minutes to add to this local time to get UTC at that very moment, by the PC's own rules:
// the standard bias, and the daylight bias when the moment lies in the PC's summer time (the
// standard bias alone would send the clock an hour wrong all summer). An hour or minute out
// of range counts as 12 or 30, as the window's fallbacks do.
long PcBiasAt(const CalendarDate& date, int hour, int minute);

// The PC's standard bias (no daylight saving), from which the zone list is preset.
long PcStandardBias();

}  // namespace korvel
