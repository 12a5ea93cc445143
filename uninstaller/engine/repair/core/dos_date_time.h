// Dates and times as repair compares and prints them: the DOS date and time words, and the
// fixed-width texts of the newer-file question and the installation program's signature.
#pragma once

#include <cstdint>
#include <string>

namespace dellwyn {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};

struct ClockTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

bool operator==(const CalendarDate& a, const CalendarDate& b);
bool operator==(const ClockTime& a, const ClockTime& b);

// day + 32 × month + 512 × (year − 1980), for years 1980 to 2107.
std::uint16_t DosDate(const CalendarDate& date);
// 2048 × hour + 32 × minute + second ÷ 2: seconds count in steps of two.
std::uint16_t DosTime(const ClockTime& time);

// The date of a DOS date word. The year is taken as two digits, as the repair has always
// printed it: below 60 it is 20xx, else 19xx (so DOS years from 2060 come out as 19xx).
CalendarDate DateOfDosDate(std::uint16_t dosDate);
// The time of a DOS time word, with an even second.
ClockTime TimeOfDosTime(std::uint16_t dosTime);

// " MM-DD-YYYY  HH:MM:SS ", the file's own date and time in the newer-file question.
std::string PrintedDateTime(const CalendarDate& date, const ClockTime& time);
// The same from DOS words; always kPrintedDateTimeLength characters.
std::string PrintedDosDateTime(std::uint16_t dosDate, std::uint16_t dosTime);
constexpr std::size_t kPrintedDateTimeLength = 22;

}  // namespace dellwyn
