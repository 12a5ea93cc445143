// The signature of an installation program that the log keeps after its path on the
// "Source: " line: its date, time and size as "MM-DD-YYYY | HH:MM:SS | size". Repair finds
// the program by comparing this text with the signature of the file it finds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dos_date_time.h"

namespace dellwyn {

struct SourceSignature {
  CalendarDate date;
  ClockTime time;
  std::uint64_t size = 0;
};

bool operator==(const SourceSignature& a, const SourceSignature& b);

// "%02d-%02d-%04d | %02d:%02d:%02d | %ld" of month, day, year, hour, minute, second and size.
std::string FormatSourceSignature(const SourceSignature& signature);

// Reads back what FormatSourceSignature writes (blanks around the fields allowed); nothing
// when a field is missing or malformed, or more follows.
std::optional<SourceSignature> ParseSourceSignature(std::string_view text);

}  // namespace dellwyn
