/*
 * Converts calendar dates and clock times to and from the 16-bit DOS date and time words and
 * prints them as fixed-width text. PrintedDosDateTime decodes both words and hands them to
 * PrintedDateTime.
 */
#include "engine/repair/core/dos_date_time.h"

#include <cstdio>

namespace dellwyn {

bool operator==(const CalendarDate& a, const CalendarDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool operator==(const ClockTime& a, const ClockTime& b) {
  return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

// Computed unsigned and cut to the word, as a 16-bit register would hold it.
std::uint16_t DosDate(const CalendarDate& date) {
  const unsigned word = static_cast<unsigned>(date.day) + 32u * static_cast<unsigned>(date.month) +
                        512u * static_cast<unsigned>(date.year - 1980);
  return static_cast<std::uint16_t>(word & 0xFFFFu);
}

std::uint16_t DosTime(const ClockTime& time) {
  // Odd seconds lose one: 10:30:45 gives 2048×10 + 32×30 + 22 = 21462.
  const unsigned word = 2048u * static_cast<unsigned>(time.hour) + 32u * static_cast<unsigned>(time.minute) +
                        static_cast<unsigned>(time.second) / 2u;
  return static_cast<std::uint16_t>(word & 0xFFFFu);
}

CalendarDate DateOfDosDate(std::uint16_t dosDate) {
  // Example: year bits 80 give 2060, whose two digits, 60, are not below 60, so the year comes out
  // as 1960.
  const int twoDigitYear = (1980 + (dosDate >> 9)) % 100;
  CalendarDate date;
  date.year = twoDigitYear < 60 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
  date.month = (dosDate >> 5) & 0x0F;
  date.day = dosDate & 0x1F;
  return date;
}

ClockTime TimeOfDosTime(std::uint16_t dosTime) {
  ClockTime time;
  time.hour = dosTime >> 11;
  time.minute = (dosTime >> 5) & 0x3F;
  // Bits 0 to 4 hold half the seconds, so 29 gives 58, and the values 30 and 31 give 60 and 62.
  time.second = 2 * (dosTime & 0x1F);
  return time;
}

std::string PrintedDateTime(const CalendarDate& date, const ClockTime& time) {
  char text[96];  // room for every int in every field
  const int length = std::snprintf(text, sizeof text, " %02d-%02d-%04d  %02d:%02d:%02d ", date.month, date.day,
                                   date.year, time.hour, time.minute, time.second);
  // A negative snprintf result gives an empty string rather than a negative length.
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string PrintedDosDateTime(std::uint16_t dosDate, std::uint16_t dosTime) {
  return PrintedDateTime(DateOfDosDate(dosDate), TimeOfDosTime(dosTime));
}

}  // namespace dellwyn
