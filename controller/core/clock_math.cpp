#include "clock_math.h"

#include <cstdint>
#include <cstdio>

#include "time_zones.h"

namespace korvel {
namespace {

// Characters `first`..`first + count - 1` (1-based), as far as the text has them: the window
// reads its fixed-width time field by position, and a short field just gives less.
std::string Chars(const std::string& text, std::size_t first, std::size_t count) {
  if (first - 1 >= text.size()) return std::string();
  return text.substr(first - 1, count);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal conversion behind StrToIntDef; nothing when the text is no integer.
std::optional<int> ParseDecimal(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Stop before the accumulator itself could overflow on a long run of digits.
    if (value > 0x80000000LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int>(value);
}

// The class library's Trim: everything up to and including the blank counts as blank.
std::string Trimmed(const std::string& text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// "h:m:s" or "h:m", one or two digits each, within a day. The running clock ticks only over
// a field that reads as a real time; a half-typed field stays as the operator left it.
bool ReadsAsTime(const std::string& text) {
  const int limits[] = {23, 59, 59};
  int part = 0;
  std::size_t i = 0;
  for (;;) {
    if (part >= 3) return false;
    std::size_t digits = 0;
    int value = 0;
    while (i < text.size() && IsDigit(text[i]) && digits < 3) {
      value = value * 10 + (text[i] - '0');
      ++digits;
      ++i;
    }
    if (digits == 0 || digits > 2 || value > limits[part]) return false;
    ++part;
    if (i == text.size()) return part >= 2;
    if (text[i] != ':') return false;
    ++i;
  }
}

std::string TwoDigits(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

CalendarDate NextDay(CalendarDate date) {
  if (date.day < DaysInMonth(date.year, date.month)) {
    ++date.day;
    return date;
  }
  date.day = 1;
  if (++date.month > 12) {
    date.month = 1;
    ++date.year;
  }
  return date;
}

CalendarDate PreviousDay(CalendarDate date) {
  if (date.day > 1) {
    --date.day;
    return date;
  }
  if (--date.month < 1) {
    date.month = 12;
    date.day = 31;
    --date.year;
    return date;
  }
  date.day = DaysInMonth(date.year, date.month);
  return date;
}

// The Gregorian calendar repeats itself every 400 years, which are this many days.
const long long kDaysPer400Years = 146097;

// Moves the date by `hours` whole hours and returns the hour of the day that is left. Day
// steps are taken one at a time so any month and year boundary is crossed the same way the
// single-step rules cross it; whole 400-year cycles are skipped first so a far-out hour
// cannot keep the loop busy.
int StepHours(long long hours, CalendarDate& date) {
  long long days = hours / 24;
  long long hour = hours % 24;
  if (hour < 0) {
    hour += 24;
    --days;
  }
  date.year += static_cast<int>(days / kDaysPer400Years * 400);
  days %= kDaysPer400Years;
  for (; days > 0; --days) date = NextDay(date);
  for (; days < 0; ++days) date = PreviousDay(date);
  return static_cast<int>(hour);
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
      return 31;
    case 4: case 6: case 9: case 11:
      return 30;
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    default:
      return 0;
  }
}

int WeekdayOf(const CalendarDate& date) {
  // Days since 1 January of year 0 of the proleptic calendar, counted with March as the
  // first month so that the leap day falls at the end of the counted year.
  const long long year = date.month <= 2 ? date.year - 1LL : date.year;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;
  const long long dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const long long daysSince1970 = era * 146097 + dayOfEra - 719468;
  // 1 January 1970 was a Thursday (5).
  long long weekday = (daysSince1970 + 4) % 7;
  if (weekday < 0) weekday += 7;
  return static_cast<int>(weekday) + 1;
}

int DayListLength(int monthIndex, bool leapYear) {
  if (monthIndex < 1 || monthIndex > 12) return 30;
  if (monthIndex == 2) return leapYear ? 29 : 28;
  // Any common year stands in for the other months, whose length never depends on it.
  return DaysInMonth(2001, monthIndex);
}

int StrToIntDef(const std::string& text, int fallback) {
  const std::optional<int> value = ParseDecimal(text);
  return value ? *value : fallback;
}

std::optional<std::string> AdvanceClock(const std::string& field) {
  if (!ReadsAsTime(Trimmed(field))) return std::nullopt;

  std::string hour = Chars(field, 1, 2);
  std::string minute = Chars(field, 4, 2);
  std::string second = Chars(field, 7, 2);

  // Writes the part one further; true when it wrapped to "00" and the next part must follow.
  // Only a part that is actually advanced is read, so a blank-led hour survives a plain tick.
  auto advance = [](std::string& part, int last) -> std::optional<bool> {
    const std::optional<int> value = ParseDecimal(part);
    if (!value) return std::nullopt;
    if (*value + 1 > last) {
      part = "00";
      return true;
    }
    part = TwoDigits(*value + 1);
    return false;
  };

  const std::optional<bool> secondWrapped = advance(second, 59);
  if (!secondWrapped) return std::nullopt;
  if (*secondWrapped) {
    const std::optional<bool> minuteWrapped = advance(minute, 59);
    if (!minuteWrapped) return std::nullopt;
    if (*minuteWrapped && !advance(hour, 23)) return std::nullopt;
  }
  return hour + ":" + minute + ":" + second;
}

std::string ClampTypedTime(const std::string& field) {
  std::string text = field;
  // Codes compared unsigned, so a blank stays below every digit and no byte turns negative.
  auto above = [&text](std::size_t position, char limit) {
    return position <= text.size() &&
           static_cast<unsigned char>(text[position - 1]) > static_cast<unsigned char>(limit);
  };
  if (above(1, '2')) text[0] = '2';
  if (above(4, '5')) text[3] = '5';
  if (above(7, '5')) text[6] = '5';
  if (text.size() >= 2 && text[0] == '2' && above(2, '3')) text[1] = '3';
  return text;
}

int ShownHour(const std::string& timeField) { return StrToIntDef(Chars(timeField, 1, 2), 12); }

int ShownMinute(const std::string& timeField) { return StrToIntDef(Chars(timeField, 4, 2), 30); }

signlink::ClockFields ClockCommandFields(const CalendarDate& pickerDate, int pickerWeekday,
                                         const std::string& timeField, long biasMinutes) {
  // Windows keeps the bias in a 32-bit field; a wider host long is held to that range so the
  // sums below cannot overflow.
  long long bias = biasMinutes;
  if (bias > INT32_MAX) bias = INT32_MAX;
  if (bias < INT32_MIN) bias = INT32_MIN;

  // Whole local minutes plus the bias, then whole days off the date: the same result as
  // carrying minute into hour and hour into day one step at a time.
  const long long utcMinutes = static_cast<long long>(ShownHour(timeField)) * 60 + ShownMinute(timeField) + bias;
  long long minute = utcMinutes % 60;
  long long hours = utcMinutes / 60;
  if (minute < 0) {
    minute += 60;
    --hours;
  }
  CalendarDate date = pickerDate;
  const int hour = StepHours(hours, date);

  signlink::ClockFields fields;
  fields.year = date.year;
  // The sign shows the weekday the operator picked; it is not worked out again for the UTC date.
  fields.weekday = pickerWeekday;
  fields.month = date.month;
  fields.day = date.day;
  fields.hour = hour;
  fields.minute = static_cast<int>(minute);
  fields.seconds = Chars(timeField, 7, 2);
  fields.seconds.resize(2, ' ');
  return fields;
}

signlink::DaylightTransition ZoneTimeToUtc(int zoneIndex, int localHour, const CalendarDate& date) {
  const int bias = zoneIndex >= 0 && zoneIndex < kZoneCount ? ZoneBias[zoneIndex] : ZoneBias[kUtcZoneIndex];
  const long long minutes = static_cast<long long>(localHour) * 60 + bias;
  long long hours = minutes / 60;
  if (minutes % 60 < 0) --hours;  // a partial hour before UTC midnight belongs to the hour before

  CalendarDate utc = date;
  const int hour = StepHours(hours, utc);
  signlink::DaylightTransition transition;
  transition.year = utc.year;
  transition.month = utc.month;
  transition.day = utc.day;
  transition.hour = hour;
  return transition;
}

signlink::DaylightTransition RowTransition(const std::string& yearText, int monthIndex, int dayIndex,
                                           int localHour, int zoneIndex, int currentYear) {
  signlink::DaylightTransition notChosen;
  const int year = StrToIntDef(yearText, -1);
  if (year < 1 || year > 9999) {
    notChosen.year = currentYear;
    return notChosen;
  }
  notChosen.year = year;
  if (monthIndex <= 0 || dayIndex <= 0 || monthIndex > 12 || dayIndex > DaysInMonth(year, monthIndex)) {
    return notChosen;
  }
  return ZoneTimeToUtc(zoneIndex, localHour, CalendarDate{year, monthIndex, dayIndex});
}

}  // namespace korvel
