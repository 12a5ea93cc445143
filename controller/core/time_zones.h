// The forty time zones the signs know, from UTC-12 to UTC+14, as the zone list shows them.
#pragma once

#include <string>

namespace korvel {

const int kZoneCount = 40;
const int kUtcZoneIndex = 15;  // "(UTC)  Dublin, London, Lisbon"

// Item text of the zone list.
extern const char* const ZoneNames[kZoneCount];
// Minutes with UTC = local time + bias, as in the PC's own time-zone information.
extern const int ZoneBias[kZoneCount];
// The zone's absolute distance from UTC as hhmm.
extern const char* const ZoneOffsetText[kZoneCount];

// "1" for the zones east of UTC, "0" for UTC and the zones west of it.
char ZoneDirectionDigit(int zoneIndex);

// The first zone with exactly this bias; the UTC zone when no zone has it.
int ZoneIndexForBias(long bias);

}  // namespace korvel
