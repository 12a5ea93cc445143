#include "server_zone_posix.h"

#include <time.h>

#include <cstdio>

#include "time_zones.h"
#include "zone_choices.h"

namespace korveld {
namespace {

bool SummerAt(time_t moment) {
  tm local{};
  localtime_r(&moment, &local);
  return local.tm_isdst > 0;
}

long OffsetAt(time_t moment) {
  tm local{};
  localtime_r(&moment, &local);
  return local.tm_gmtoff;
}

// The first second at which summer time is `summer`, between `from` (not) and `to` (is).
time_t ChangeBetween(time_t from, time_t to) {
  const bool after = SummerAt(to);
  while (to - from > 1) {
    const time_t middle = from + (to - from) / 2;
    (SummerAt(middle) == after ? to : from) = middle;
  }
  return to;
}

// The change as the window's rows take it: the date and hour the clocks showed when it came.
std::string RowText(time_t change) {
  const time_t shown = change + OffsetAt(change - 1);
  tm wall{};
  gmtime_r(&shown, &wall);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d", wall.tm_year + 1900, wall.tm_mon + 1, wall.tm_mday,
                wall.tm_hour);
  return text;
}

time_t StartOfYear(int year) {
  tm first{};
  first.tm_year = year - 1900;
  first.tm_mday = 1;
  first.tm_isdst = -1;
  return mktime(&first);
}

}  // namespace

ServerZone ServerZoneIn(int year) {
  tzset();
  ServerZone zone;
  zone.zoneIndex = korvel::ZoneIndexForBias(timezone / 60);
  zone.zone = ZoneValue(zone.zoneIndex);
  const time_t begin = StartOfYear(year), end = StartOfYear(year + 1);
  // Hour by hour: the changes of every zone in use lie at least days apart.
  for (time_t t = begin; t + 3600 <= end; t += 3600) {
    if (SummerAt(t) == SummerAt(t + 3600)) continue;
    const time_t change = ChangeBetween(t, t + 3600);
    (SummerAt(change) ? zone.dstStart : zone.dstEnd) = RowText(change);
  }
  return zone;
}

std::string LocalTimeText(std::time_t moment) {
  tm local{};
  localtime_r(&moment, &local);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

int LocalYear(std::time_t moment) {
  tm local{};
  localtime_r(&moment, &local);
  return local.tm_year + 1900;
}

long LocalSecondsOfDay(std::time_t moment) {
  tm local{};
  localtime_r(&moment, &local);
  return local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
}

}  // namespace korveld
