// Readable failures for the stamp tests: GoogleTest prints dates, times, stamps and signatures
// with these.
#pragma once

#include <optional>
#include <ostream>

#include "engine/repair/core/file_stamp.h"
#include "engine/repair/core/source_signature.h"

namespace dellwyn {

// Prints in month-day-year order, the order of the log's dates, but without the log's zero
// padding.
inline void PrintTo(const CalendarDate& date, std::ostream* out) {
  *out << date.month << '-' << date.day << '-' << date.year;
}

inline void PrintTo(const ClockTime& time, std::ostream* out) {
  *out << time.hour << ':' << time.minute << ':' << time.second;
}

// Shows an absent stamp field as "(not given)", telling it apart from a field that was read as
// zero.
template <typename T>
void PrintField(const std::optional<T>& field, std::ostream* out) {
  if (field) {
    *out << *field;
  } else {
    *out << "(not given)";
  }
}

// Stream operators that let PrintField and the signature printer write dates and times through <<.
inline std::ostream& operator<<(std::ostream& out, const CalendarDate& date) {
  PrintTo(date, &out);
  return out;
}

inline std::ostream& operator<<(std::ostream& out, const ClockTime& time) {
  PrintTo(time, &out);
  return out;
}

inline void PrintTo(const FileStamp& stamp, std::ostream* out) {
  *out << "{date ";
  PrintField(stamp.date, out);
  *out << ", time ";
  PrintField(stamp.time, out);
  *out << ", size ";
  PrintField(stamp.size, out);
  *out << ", checksum " << std::hex;
  PrintField(stamp.checksum, out);
  *out << std::dec << '}';
}

inline void PrintTo(const SourceSignature& signature, std::ostream* out) {
  *out << signature.date << ' ' << signature.time << ' ' << signature.size;
}

}  // namespace dellwyn
