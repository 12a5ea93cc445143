/*
 * Converts a local date and time into the PC's UTC bias through the Windows time-zone API, falling
 * back to the standard bias when the conversion fails.
 */
#include "pc_time_win32.h"

#include <windows.h>

namespace korvel {

long PcBiasAt(const CalendarDate& date, int hour, int minute) {
  SYSTEMTIME local = {};
  local.wYear = static_cast<WORD>(date.year);
  local.wMonth = static_cast<WORD>(date.month);
  local.wDay = static_cast<WORD>(date.day);
  local.wHour = static_cast<WORD>(hour >= 0 && hour <= 23 ? hour : 12);
  local.wMinute = static_cast<WORD>(minute >= 0 && minute <= 59 ? minute : 30);
  SYSTEMTIME utc;
  FILETIME localFile, utcFile;
  // TzSpecificLocalTimeToSystemTime with a null zone applies the PC's current zone, daylight rules
  // included.
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&local, &localFile) ||
      !SystemTimeToFileTime(&utc, &utcFile)) {
    return PcStandardBias();
  }
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  // FILETIME counts 100 ns ticks, 600,000,000 a minute; local 14:00 in a zone at UTC+2 is 12:00
  // UTC, so the bias is -120.
  return static_cast<long>((ticks(utcFile) - ticks(localFile)) / (10000000LL * 60));
}

long PcStandardBias() {
  TIME_ZONE_INFORMATION zone;
  GetTimeZoneInformation(&zone);
  return zone.Bias;
}

}  // namespace korvel
