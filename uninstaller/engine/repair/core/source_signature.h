// The signature of an installation program that the log keeps after its path on the
// "Source: " line: its date, time and size as "MM-DD-YYYY | HH:MM:SS | size". Repair finds
// the program by comparing this text with the signature of the file it finds, written the same
// way.
#pragma once

#include <cstdint>
#include <string>

#include "engine/repair/core/dos_date_time.h"

namespace dellwyn {

struct SourceSignature {
  CalendarDate date;
  ClockTime time;
  std::uint64_t size = 0;
};

// "%02d-%02d-%04d | %02d:%02d:%02d | %ld" of month, day, year, hour, minute, second and size.
std::string FormatSourceSignature(const SourceSignature& signature);

}  // namespace dellwyn
