// The server's own time zone as the signs take it (TZ, or /etc/localtime): the zone the window
// would preset, and this year's daylight-saving dates, for the page and the daily clock.
#pragma once

#include <ctime>
#include <string>

namespace korveld {

struct ServerZone {
  int zoneIndex = 15;     // the zone list's index for the standard bias
  std::string zone;       // "+1", as the API takes it
  std::string dstStart;   // "YYYY-MM-DDTHH", the local hour before the change; empty: none
  std::string dstEnd;
};

// The zone and the daylight-saving changes in `year`, by the system's rules.
ServerZone ServerZoneIn(int year);

// The local time `moment` as "YYYY-MM-DD HH:MM:SS", and its year.
std::string LocalTimeText(std::time_t moment);
int LocalYear(std::time_t moment);

// Seconds since the local midnight.
long LocalSecondsOfDay(std::time_t moment);

}  // namespace korveld
