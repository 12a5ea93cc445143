// The main window's date and time arithmetic: the running clock, the typed time, the clock
// command's UTC fields and the daylight-saving rows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "clock_math.h"
#include "time_zones.h"

namespace signlink {
// Readable failures: the whole date and time at once instead of field by field.
void PrintTo(const DaylightTransition& t, std::ostream* os) {
  *os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << 'h';
}
void PrintTo(const ClockFields& c, std::ostream* os) {
  *os << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour << ':' << c.minute << ":\"" << c.seconds
      << "\" weekday " << c.weekday;
}
}  // namespace signlink

namespace korvel {
namespace {

using signlink::ClockFields;
using signlink::DaylightTransition;

// ---- An independent calendar to check against: days since 1970-01-01, proleptic Gregorian.

long long DaysFromCivil(long long y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDate CivilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return CalendarDate{static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

bool SameFields(const ClockFields& a, const ClockFields& b) {
  return a.year == b.year && a.weekday == b.weekday && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.seconds == b.seconds;
}

bool SameTransition(const DaylightTransition& a, const DaylightTransition& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour;
}

DaylightTransition Transition(int year, int month, int day, int hour) {
  DaylightTransition t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  return t;
}

ClockFields Clock(int year, int weekday, int month, int day, int hour, int minute, const char* seconds) {
  ClockFields c;
  c.year = year;
  c.weekday = weekday;
  c.month = month;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  c.seconds = seconds;
  return c;
}

// ---- Calendar

TEST(CalendarTest, LeapYears) {
  const struct {
    int year;
    bool leap;
  } cases[] = {
      {1900, false}, {2000, true}, {2024, true}, {2023, false}, {2100, false}, {2400, true},
      {1600, true},  {2008, true}, {2009, false}, {4, true},    {0, true},     {-4, true}, {-100, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

TEST(CalendarTest, DaysInMonth) {
  const struct {
    int year, month, days;
  } cases[] = {
      {2023, 1, 31},  {2023, 2, 28},  {2024, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {2023, 3, 31},
      {2023, 4, 30},  {2023, 5, 31},  {2023, 6, 30}, {2023, 7, 31}, {2023, 8, 31}, {2023, 9, 30},
      {2023, 10, 31}, {2023, 11, 30}, {2023, 12, 31}, {2023, 0, 0}, {2023, 13, 0}, {2023, -1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << '-' << c.month;
}

// Every month of four centuries agrees with the gap between consecutive firsts of the month.
TEST(CalendarTest, MonthLengthsAgreeWithDayNumbers) {
  for (int year = 1800; year < 2200; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const long long next = month == 12 ? DaysFromCivil(year + 1, 1, 1) : DaysFromCivil(year, month + 1, 1);
      ASSERT_EQ(DaysInMonth(year, month), next - DaysFromCivil(year, month, 1)) << year << '-' << month;
    }
  }
}

TEST(CalendarTest, WeekdayOf) {
  const struct {
    CalendarDate date;
    int weekday;  // 1 = Sunday
  } cases[] = {
      {{2008, 3, 25}, 3},  {{2024, 2, 29}, 5},  {{2024, 3, 31}, 1},  {{2000, 1, 1}, 7},
      {{1970, 1, 1}, 5},   {{2099, 12, 31}, 5}, {{1900, 3, 1}, 5},   {{2026, 12, 13}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WeekdayOf(c.date), c.weekday) << c.date.year << '-' << c.date.month << '-' << c.date.day;
  }
  // Day after day the weekday steps on by one across four centuries.
  CalendarDate day{1800, 1, 1};
  int expected = WeekdayOf(day);
  for (long long n = 0; n < 146097; ++n) {
    ASSERT_EQ(WeekdayOf(day), expected) << day.year << '-' << day.month << '-' << day.day;
    expected = expected % 7 + 1;
    day.day += 1;
    if (day.day > DaysInMonth(day.year, day.month)) {
      day.day = 1;
      if (++day.month > 12) {
        day.month = 1;
        ++day.year;
      }
    }
  }
}

TEST(CalendarTest, DayListLength) {
  const int common[] = {30, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int leap[] = {30, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int index = 0; index <= 12; ++index) {
    EXPECT_EQ(DayListLength(index, false), common[index]) << "month item " << index;
    EXPECT_EQ(DayListLength(index, true), leap[index]) << "month item " << index << ", leap year";
  }
  EXPECT_EQ(DayListLength(-1, false), 30) << "no month selected";
  EXPECT_EQ(DayListLength(-1, true), 30) << "no month selected";
}

// ---- Text to integer

TEST(StrToIntDefTest, Conversions) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"9", 9},        {" 9", 9},        {"  9", 9},    {"09", 9},     {"00", 0},     {"9 ", -7},
      {"  ", -7},      {"", -7},         {"-5", -5},    {"+5", 5},     {" -5", -5},   {"- 5", -7},
      {"-", -7},       {"+", -7},        {"1:", -7},    {":1", -7},    {"ab", -7},    {"$1F", -7},
      {"0x10", -7},    {"2024", 2024},   {"1 2", -7},   {"2147483647", 2147483647},
      {"2147483648", -7}, {"-2147483648", INT_MIN}, {"-2147483649", -7}, {"99999999999999999999", -7},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.text, -7), c.value) << '"' << c.text << '"';
}

// ---- Running clock

TEST(AdvanceClockTest, Ticks) {
  const struct {
    const char* field;
    std::optional<std::string> next;
  } cases[] = {
      {"10:00:05", "10:00:06"},
      {"10:00:09", "10:00:10"},
      {"10:00:58", "10:00:59"},
      {"10:00:59", "10:01:00"},
      {"10:59:59", "11:00:00"},
      {"09:59:59", "10:00:00"},
      {"22:59:59", "23:00:00"},
      {"23:59:59", "00:00:00"},
      {"23:58:59", "23:59:00"},
      {"00:00:00", "00:00:01"},
      {" 9:05:59", " 9:06:00"},  // the hour is not advanced, so its blank stays
      {" 9:05:30", " 9:05:31"},
      {" 9:59:59", "10:00:00"},  // advanced, so written with two digits
      {"  9:5:59", std::nullopt},  // reads as 9:5:59, but the minute to advance is chars 4-5, ":5"
      {"12:34:56  ", "12:34:57"},  // the result is built from the three parts only
      {"   12:34", "  :12:35"},    // "12:34" reads as a time; the parts are still taken by position
      {"12:30   ", std::nullopt},  // reads as "12:30", but there are no second digits to advance
      {"  :  :  ", std::nullopt},
      {"ab:cd:ef", std::nullopt},
      {"24:00:00", std::nullopt},
      {"12:60:00", std::nullopt},
      {"12:00:60", std::nullopt},
      {"12:5 :00", std::nullopt},
      {"1 :00:00", std::nullopt},
      {"12:00:00:00", std::nullopt},
      {"123:00:00", std::nullopt},
      {"12::00", std::nullopt},
      {"", std::nullopt},
      {"12", std::nullopt},
      {"-1:00:00", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AdvanceClock(c.field), c.next) << '"' << c.field << '"';
}

// Every second of a day moves on to the next one, around midnight included.
TEST(AdvanceClockTest, WholeDay) {
  for (int s = 0; s < 86400; ++s) {
    char field[32];
    char next[32];
    std::snprintf(field, sizeof field, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    const int n = (s + 1) % 86400;
    std::snprintf(next, sizeof next, "%02d:%02d:%02d", n / 3600, n / 60 % 60, n % 60);
    ASSERT_EQ(AdvanceClock(field), std::optional<std::string>(next)) << field;
  }
}

// ---- Typed time

TEST(ClampTypedTimeTest, KeyUpRules) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"9 ", "2 "},
      {"9_", "23"},  // '_' is above '3' by code, so the 2x-hour rule follows the first
      {"3", "2"},
      {"29:00:00", "23:00:00"},
      {"24:00:00", "23:00:00"},
      {"23:00:00", "23:00:00"},
      {"20:00:00", "20:00:00"},
      {"2 :00:00", "2 :00:00"},  // a blank is below every digit
      {"19:00:00", "19:00:00"},  // only a 2x hour is held to 23
      {"12:7x:00", "12:5x:00"},
      {"12:59:59", "12:59:59"},
      {"12:60:00", "12:50:00"},
      {"12:00:6 ", "12:00:5 "},
      {"12:00:9", "12:00:5"},
      {"99:99:99", "23:59:59"},  // the hour is cut to 2 first, then to 23
      {"  :  :  ", "  :  :  "},
      {"x", "2"},
      {"12:", "12:"},
      {"12:9", "12:5"},
      {"", ""},
      {"\xB0" "1:00:00", "21:00:00"},  // a byte above 127 is above '2' as well
  };
  for (const auto& c : cases) EXPECT_EQ(ClampTypedTime(c.typed), c.kept) << '"' << c.typed << '"';
}

// ---- Clock command

TEST(ClockCommandTest, ShownTime) {
  const struct {
    const char* field;
    int hour, minute;
  } cases[] = {
      {"10:45:00", 10, 45}, {"  :  :  ", 12, 30}, {" 9: 5:00", 9, 5},  {"9 :5 :00", 12, 30},
      {"", 12, 30},         {"07", 7, 30},        {"07:4", 7, 4},      {"00:00:00", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownHour(c.field), c.hour) << '"' << c.field << '"';
    EXPECT_EQ(ShownMinute(c.field), c.minute) << '"' << c.field << '"';
  }
}

TEST(ClockCommandTest, FieldsInUtc) {
  const struct {
    CalendarDate date;
    int weekday;
    const char* field;
    long bias;
    ClockFields expected;
  } cases[] = {
      // An hour east: back over midnight into the day before.
      {{2008, 3, 25}, 3, "00:20:00", -60, Clock(2008, 3, 3, 24, 23, 20, "00")},
      {{2008, 3, 25}, 3, "10:00:05", -480, Clock(2008, 3, 3, 25, 2, 0, "05")},
      // West: forward into the next year, the weekday stays the picked one.
      {{2008, 12, 31}, 4, "22:15:00", 300, Clock(2009, 4, 1, 1, 3, 15, "00")},
      {{2008, 3, 1}, 7, "00:30:00", -60, Clock(2008, 7, 2, 29, 23, 30, "00")},
      {{2009, 3, 1}, 1, "00:30:00", -60, Clock(2009, 1, 2, 28, 23, 30, "00")},
      {{2008, 3, 15}, 7, "00:30:00", -60, Clock(2008, 7, 3, 14, 23, 30, "00")},
      {{2009, 1, 1}, 5, "00:30:00", -60, Clock(2008, 5, 12, 31, 23, 30, "00")},
      {{2008, 2, 28}, 5, "23:30:00", 60, Clock(2008, 5, 2, 29, 0, 30, "00")},
      {{2009, 2, 28}, 7, "23:30:00", 60, Clock(2009, 7, 3, 1, 0, 30, "00")},
      {{2008, 4, 30}, 4, "23:30:00", 60, Clock(2008, 4, 5, 1, 0, 30, "00")},
      {{2008, 5, 1}, 5, "00:00:00", -60, Clock(2008, 5, 4, 30, 23, 0, "00")},
      {{2008, 3, 25}, 3, "  :  :  ", -60, Clock(2008, 3, 3, 25, 11, 30, "  ")},
      {{2008, 3, 25}, 3, "  :  :  ", 0, Clock(2008, 3, 3, 25, 12, 30, "  ")},
      // Half and three-quarter hours.
      {{2008, 3, 25}, 3, "10:00:00", -330, Clock(2008, 3, 3, 25, 4, 30, "00")},
      {{2008, 3, 25}, 3, "10:00:00", -345, Clock(2008, 3, 3, 25, 4, 15, "00")},
      {{2008, 3, 25}, 3, "10:00:00", 570, Clock(2008, 3, 3, 25, 19, 30, "00")},
      {{2008, 3, 25}, 3, "05:15:00", -345, Clock(2008, 3, 3, 24, 23, 30, "00")},
      {{2008, 3, 25}, 3, "14:45:00", 570, Clock(2008, 3, 3, 26, 0, 15, "00")},
      {{2008, 3, 25}, 3, "05:30:00", -330, Clock(2008, 3, 3, 25, 0, 0, "00")},
      // No bias: nothing moves.
      {{2008, 3, 25}, 3, "17:42:31", 0, Clock(2008, 3, 3, 25, 17, 42, "31")},
      {{2008, 3, 25}, 3, "00:00:00", 0, Clock(2008, 3, 3, 25, 0, 0, "00")},
      // Both ends of the zones a PC can have.
      {{2024, 12, 31}, 3, "23:59:00", 720, Clock(2025, 3, 1, 1, 11, 59, "00")},
      {{2024, 1, 1}, 2, "00:00:00", -840, Clock(2023, 2, 12, 31, 10, 0, "00")},
      // Short fields: the seconds come out padded.
      {{2008, 3, 25}, 3, "10:00:5", 0, Clock(2008, 3, 3, 25, 10, 0, "5 ")},
      {{2008, 3, 25}, 3, "10:00", 0, Clock(2008, 3, 3, 25, 10, 0, "  ")},
      // A field hour past the day still lands on the right day.
      {{2008, 12, 31}, 4, "99:00:00", 0, Clock(2009, 4, 1, 4, 3, 0, "00")},
      {{2008, 1, 1}, 3, "-9:00:00", 0, Clock(2007, 3, 12, 31, 15, 0, "00")},
  };
  for (const auto& c : cases) {
    const ClockFields got = ClockCommandFields(c.date, c.weekday, c.field, c.bias);
    EXPECT_PRED2(SameFields, got, c.expected)
        << c.date.year << '-' << c.date.month << '-' << c.date.day << " \"" << c.field << "\" bias " << c.bias;
  }
}

// Against plain minute arithmetic on day numbers: every zone bias, every quarter hour, and
// dates at month and year ends, in leap and common years.
TEST(ClockCommandTest, AgreesWithMinuteArithmetic) {
  const CalendarDate dates[] = {{2008, 1, 1},  {2008, 2, 28}, {2008, 2, 29}, {2008, 3, 1}, {2009, 2, 28},
                                {2009, 3, 1},  {2008, 12, 31}, {1900, 2, 28}, {2000, 2, 29}, {2024, 6, 30}};
  for (const CalendarDate& date : dates) {
    for (long bias = -840; bias <= 720; bias += 15) {
      for (int local = 0; local < 24 * 60; local += 15) {
        char field[32];
        std::snprintf(field, sizeof field, "%02d:%02d:07", local / 60, local % 60);
        const long long utc = DaysFromCivil(date.year, date.month, date.day) * 1440 + local + bias;
        const CalendarDate day = CivilFromDays(FloorDiv(utc, 1440));
        const long long inDay = utc - FloorDiv(utc, 1440) * 1440;
        const ClockFields expected =
            Clock(day.year, 6, day.month, day.day, static_cast<int>(inDay / 60), static_cast<int>(inDay % 60), "07");
        ASSERT_PRED2(SameFields, ClockCommandFields(date, 6, field, bias), expected)
            << date.year << '-' << date.month << '-' << date.day << ' ' << field << " bias " << bias;
      }
    }
  }
}

// Far-out biases still move the date by whole days, however many there are.
TEST(ClockCommandTest, FarBiases) {
  const long biases[] = {1441, -1441, 2880, -2881, 100000, -100000, 1000000, -1000000, 2147483647L, -2147483647L - 1};
  const CalendarDate date{2008, 3, 25};
  for (long bias : biases) {
    const long long utc = DaysFromCivil(2008, 3, 25) * 1440 + 10 * 60 + 20 + bias;
    const CalendarDate day = CivilFromDays(FloorDiv(utc, 1440));
    const long long inDay = utc - FloorDiv(utc, 1440) * 1440;
    const ClockFields expected =
        Clock(day.year, 3, day.month, day.day, static_cast<int>(inDay / 60), static_cast<int>(inDay % 60), "00");
    EXPECT_PRED2(SameFields, ClockCommandFields(date, 3, "10:20:00", bias), expected) << "bias " << bias;
  }
  // A host long wider than Windows' 32-bit bias is held to that range.
  EXPECT_PRED2(SameFields, ClockCommandFields(date, 3, "10:20:00", LONG_MAX),
               ClockCommandFields(date, 3, "10:20:00", 2147483647L));
  EXPECT_PRED2(SameFields, ClockCommandFields(date, 3, "10:20:00", LONG_MIN),
               ClockCommandFields(date, 3, "10:20:00", -2147483647L - 1));
}

// ---- Daylight-saving transitions

TEST(ZoneTimeToUtcTest, ZoneBoundaries) {
  const struct {
    int zone, hour;
    CalendarDate date;
    DaylightTransition utc;
  } cases[] = {
      {16, 2, {2024, 3, 31}, Transition(2024, 3, 31, 1)},    // UTC+1, spring
      {16, 3, {2024, 10, 27}, Transition(2024, 10, 27, 2)},  // UTC+1, autumn
      {28, 2, {2024, 3, 10}, Transition(2024, 3, 9, 18)},    // UTC+8
      {28, 0, {2024, 3, 1}, Transition(2024, 2, 29, 16)},
      {28, 0, {2023, 3, 1}, Transition(2023, 2, 28, 16)},
      {28, 0, {2024, 1, 1}, Transition(2023, 12, 31, 16)},
      {28, 0, {2024, 5, 1}, Transition(2024, 4, 30, 16)},
      {8, 2, {2024, 11, 3}, Transition(2024, 11, 3, 7)},     // UTC-5
      {8, 20, {2024, 11, 30}, Transition(2024, 12, 1, 1)},
      {8, 20, {2024, 2, 28}, Transition(2024, 2, 29, 1)},
      {8, 20, {2023, 2, 28}, Transition(2023, 3, 1, 1)},
      {23, 2, {2024, 3, 10}, Transition(2024, 3, 9, 20)},    // UTC+5:30
      {23, 6, {2024, 3, 10}, Transition(2024, 3, 10, 0)},
      {24, 6, {2024, 3, 10}, Transition(2024, 3, 10, 0)},    // UTC+5:45
      {24, 5, {2024, 3, 10}, Transition(2024, 3, 9, 23)},
      {9, 23, {2024, 12, 31}, Transition(2025, 1, 1, 3)},    // UTC-4:30
      {9, 19, {2024, 12, 31}, Transition(2024, 12, 31, 23)},
      {kUtcZoneIndex, 0, {2024, 1, 1}, Transition(2024, 1, 1, 0)},
      {kUtcZoneIndex, 23, {2024, 12, 31}, Transition(2024, 12, 31, 23)},
      {0, 23, {2024, 12, 31}, Transition(2025, 1, 1, 11)},   // UTC-12
      {0, 11, {2024, 12, 31}, Transition(2024, 12, 31, 23)},
      {39, 0, {2024, 1, 1}, Transition(2023, 12, 31, 10)},   // UTC+14
      {39, 14, {2024, 1, 1}, Transition(2024, 1, 1, 0)},
      {37, 12, {2024, 1, 1}, Transition(2023, 12, 31, 23)},  // UTC+12:45
      {37, 13, {2024, 1, 1}, Transition(2024, 1, 1, 0)},
      {-1, 5, {2024, 1, 1}, Transition(2024, 1, 1, 5)},      // no zone: as UTC
      {40, 5, {2024, 1, 1}, Transition(2024, 1, 1, 5)},
  };
  for (const auto& c : cases) {
    EXPECT_PRED2(SameTransition, ZoneTimeToUtc(c.zone, c.hour, c.date), c.utc)
        << "zone " << c.zone << ' ' << c.date.year << '-' << c.date.month << '-' << c.date.day << ' ' << c.hour << 'h';
  }
}

// Every zone and hour against day-number arithmetic, with the zone's extra minutes dropped
// towards the earlier hour.
TEST(ZoneTimeToUtcTest, AgreesWithHourArithmetic) {
  const CalendarDate dates[] = {{2024, 1, 1}, {2024, 2, 29}, {2024, 3, 1}, {2023, 2, 28},
                                {2023, 3, 1}, {2024, 12, 31}, {2024, 7, 31}, {2100, 3, 1}};
  for (const CalendarDate& date : dates) {
    for (int zone = 0; zone < kZoneCount; ++zone) {
      for (int hour = 0; hour < 24; ++hour) {
        const long long utcHours = DaysFromCivil(date.year, date.month, date.day) * 24 +
                                   FloorDiv(hour * 60 + ZoneBias[zone], 60);
        const CalendarDate day = CivilFromDays(FloorDiv(utcHours, 24));
        const DaylightTransition expected =
            Transition(day.year, day.month, day.day, static_cast<int>(utcHours - FloorDiv(utcHours, 24) * 24));
        ASSERT_PRED2(SameTransition, ZoneTimeToUtc(zone, hour, date), expected)
            << ZoneNames[zone] << ' ' << date.year << '-' << date.month << '-' << date.day << ' ' << hour << 'h';
      }
    }
  }
}

TEST(RowTransitionTest, Rows) {
  const struct {
    const char* yearText;
    int month, day, hour, zone;
    DaylightTransition expected;
  } cases[] = {
      {"2024", 3, 31, 2, 16, Transition(2024, 3, 31, 1)},
      {"2024", 10, 27, 3, 16, Transition(2024, 10, 27, 2)},
      {"2024", 3, 10, 2, 28, Transition(2024, 3, 9, 18)},
      {"2024", 2, 29, 0, 28, Transition(2024, 2, 28, 16)},
      {" 2024", 3, 31, 2, 16, Transition(2024, 3, 31, 1)},
      {"2024", 0, 10, 2, 16, Transition(2024, 0, 0, 0)},   // blank month
      {"2024", 3, 0, 2, 16, Transition(2024, 0, 0, 0)},    // blank day
      {"2024", -1, 10, 2, 16, Transition(2024, 0, 0, 0)},  // no month selected
      {"2024", 3, -1, 2, 16, Transition(2024, 0, 0, 0)},   // no day selected
      {"2024", 13, 1, 2, 16, Transition(2024, 0, 0, 0)},
      {"2023", 2, 29, 2, 16, Transition(2023, 0, 0, 0)},   // no 29 February in a common year
      {"2023", 4, 31, 2, 16, Transition(2023, 0, 0, 0)},
      {"2023", 2, 28, 2, 16, Transition(2023, 2, 28, 1)},
      {"", 3, 31, 2, 16, Transition(2019, 0, 0, 0)},       // no year: the current one, not chosen
      {"abcd", 3, 31, 2, 16, Transition(2019, 0, 0, 0)},
      {"2024 ", 3, 31, 2, 16, Transition(2019, 0, 0, 0)},
      {"0", 3, 31, 2, 16, Transition(2019, 0, 0, 0)},
      {"10000", 3, 31, 2, 16, Transition(2019, 0, 0, 0)},
      {"-2024", 3, 31, 2, 16, Transition(2019, 0, 0, 0)},
      {"", 0, 0, 2, 16, Transition(2019, 0, 0, 0)},
      {"1", 1, 1, 0, 28, Transition(0, 12, 31, 16)},
      {"9999", 12, 31, 23, 8, Transition(10000, 1, 1, 4)},
  };
  for (const auto& c : cases) {
    EXPECT_PRED2(SameTransition, RowTransition(c.yearText, c.month, c.day, c.hour, c.zone, 2019), c.expected)
        << '"' << c.yearText << "\" " << c.month << '/' << c.day << ' ' << c.hour << "h zone " << c.zone;
  }
}

}  // namespace
}  // namespace korvel
