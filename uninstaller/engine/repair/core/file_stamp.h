// The stamp that the installation log keeps after a file's path: fields between vertical
// bars, each possibly surrounded by blanks —
//   " 12-01-2026 | 10:00:00 | 1 | 20 | 3b2c1a0f"
//   date (MM-DD-YYYY) | time (HH:MM:SS) | (not read) | size in bytes | CRC-32 in hexadecimal
// Fields are found by their bars, never at fixed offsets: real logs hold blank dates and
// times and checksums written without their leading zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/repair/core/dos_date_time.h"

namespace dellwyn {

// A stamp's fields; a field that is missing, blank or malformed is not given and is not
// compared.
struct FileStamp {
  std::optional<CalendarDate> date;
  std::optional<ClockTime> time;
  std::optional<std::uint64_t> size;
  std::optional<std::uint32_t> checksum;
};

bool operator==(const FileStamp& a, const FileStamp& b);

FileStamp ParseFileStamp(std::string_view text);

// The stamp that repair checks a file against, or nothing when the text is shorter than
// kShortestCheckedStamp. A field that does not read stays out of the comparison; it does not
// spare the file the check, since a missing or unreadable file is damaged whatever its stamp.
std::optional<FileStamp> StampToCheck(std::string_view text);
constexpr std::size_t kShortestCheckedStamp = 21;

// One field each, blanks around it allowed; nothing when blank or malformed.
// "MM-DD-YYYY": month 1 to 12, day 1 to 31, a year that a DOS date holds (1980 to 2107).
std::optional<CalendarDate> ParseStampDate(std::string_view field);
// "HH:MM:SS" on a 24-hour clock.
std::optional<ClockTime> ParseStampTime(std::string_view field);
// Decimal digits that fit 64 bits.
std::optional<std::uint64_t> ParseStampSize(std::string_view field);
// One to eight hexadecimal digits of either case: "1a2b" is 0x00001A2B.
std::optional<std::uint32_t> ParseStampChecksum(std::string_view field);

// The logged date and time in the newer-file question: the stamp's characters up to its
// first bar followed by those up to its second bar, without the bars.
std::string LoggedDateTimeText(std::string_view text);

// A line of the list handed to the installation program: "path|date|time|rest\r\n" with the
// logged DOS date and time words in decimal (0 for a field not given) and the stamp's text
// after its third bar, size and checksum as logged.
std::string RepairListLine(std::string_view path, std::string_view stampText, const FileStamp& stamp);

}  // namespace dellwyn
