/*
 * Reads the PC's local time and the zone's offset from UTC through the C library, giving each
 * offset in minutes west of UTC.
 */
#include "pc_clock_posix.h"

#include <time.h>

namespace korvelsend {
namespace {

LocalClockTime FromTm(const tm& t) {
  LocalClockTime time;
  time.date = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
  time.hour = t.tm_hour;
  time.minute = t.tm_min;
  time.second = t.tm_sec;
  return time;
}

}  // namespace

// tzset loads the zone rules into `timezone`, which StandardBias reads.
SystemClock::SystemClock() { tzset(); }

LocalClockTime SystemClock::Now() const {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return FromTm(local);
}

long SystemClock::BiasAt(const LocalClockTime& shown) const {
  tm local{};
  local.tm_year = shown.date.year - 1900;
  local.tm_mon = shown.date.month - 1;
  local.tm_mday = shown.date.day;
  local.tm_hour = shown.hour;
  local.tm_min = shown.minute;
  local.tm_isdst = -1;  // the zone's rules decide whether summer time applies then
  const time_t moment = mktime(&local);
  if (moment == static_cast<time_t>(-1)) return StandardBias();
  tm settled{};
  localtime_r(&moment, &settled);
  // tm_gmtoff is seconds east of UTC; negated and in minutes, a UTC+2 summer offset of 7200 gives
  // -120.
  return -settled.tm_gmtoff / 60;
}

long SystemClock::StandardBias() const { return timezone / 60; }

}  // namespace korvelsend
