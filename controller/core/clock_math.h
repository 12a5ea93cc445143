// Date and time arithmetic of the main window: the running clock, the typed time, the clock
// command's conversion to UTC and the daylight-saving rows. Nothing here touches a window;
// the window hands in the texts and list indexes it shows and sends what comes back.
#pragma once

#include <optional>
#include <string>

#include "sign_commands.h"

namespace korvel {

struct CalendarDate {
  int year = 2000;
  int month = 1;
  int day = 1;
};

// Proleptic Gregorian: every 4th year, except centuries not divisible by 400.
bool IsLeapYear(int year);

// 28..31 for months 1..12; 0 for any other month, so no day fits in it.
int DaysInMonth(int year, int month);

// 1 = Sunday .. 7 = Saturday, the weekday digits of the clock command, for a real date.
int WeekdayOf(const CalendarDate& date);

// Number of day items after the blank item of a day list, for month-list index 0..12
// (0 = blank month -> 30): 31 for Jan, Mar, May, Jul, Aug, Oct, Dec; 30 for Apr, Jun, Sep,
// Nov and the blank month; 29/28 for Feb by `leapYear`. Any other index (no selection)
// counts as the blank month.
int DayListLength(int monthIndex, bool leapYear);

// Parses like the class library's StrToIntDef: optional leading blanks, optional sign, decimal
// digits, nothing after (so " 9" -> 9, "9 " -> fallback, "  " -> fallback). A value outside
// the 32-bit range gives `fallback` too.
int StrToIntDef(const std::string& text, int fallback);

// Timer tick of the running clock. `field` is the 8-character time field "hh:mm:ss" (blanks
// possible). Returns the new text, or std::nullopt when the tick does nothing.
std::optional<std::string> AdvanceClock(const std::string& field);

// Key-up range rules of the time field: first hour digit at most 2, first minute and second
// digits at most 5, and 2x hours at most 23. Characters the field lacks are left alone.
std::string ClampTypedTime(const std::string& field);

// The clock command's fields: the shown local date and time converted to UTC.
// `biasMinutes` is the PC's bias (UTC = local + bias). The weekday is the picker's own and the
// seconds are the field's characters 7-8 as typed.
signlink::ClockFields ClockCommandFields(const CalendarDate& pickerDate, int pickerWeekday,
                                         const std::string& timeField, long biasMinutes);

// The local hour and minute that ClockCommandFields converts (with its fallbacks 12 and 30).
int ShownHour(const std::string& timeField);
int ShownMinute(const std::string& timeField);

// One daylight-saving transition of a zone, from the zone's local hour to UTC. The minutes
// of half- and three-quarter-hour zones fall away: the sign keeps whole hours only. A zone
// index outside the table counts as the UTC zone.
signlink::DaylightTransition ZoneTimeToUtc(int zoneIndex, int localHour, const CalendarDate& date);

// A whole daylight-saving row of the window: the year edit's text, the month and day list
// indexes (0 = blank item, -1 = no selection), the hour and the zone. A row that gives no
// real date is not chosen: {year, 0, 0, 0}, with `currentYear` when the year text is no year.
signlink::DaylightTransition RowTransition(const std::string& yearText, int monthIndex, int dayIndex,
                                           int localHour, int zoneIndex, int currentYear);

}  // namespace korvel
