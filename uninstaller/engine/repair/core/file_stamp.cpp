/*
 * Parses the bar-separated stamp text of an installation log into optional date, time, size and
 * checksum fields, and builds texts from it. Field and AfterBars find a field by counting bars,
 * WithoutBlanks trims it, and each Parse function checks its field alone, so one bad field leaves
 * the others read. RepairListLine keeps the stamp's own text after the third bar and writes the
 * date and time as DOS words.
 */
#include "engine/repair/core/file_stamp.h"

#include <cstddef>
#include <limits>

namespace dellwyn {
namespace {

constexpr char kBar = '|';
constexpr std::size_t kDateField = 0;
constexpr std::size_t kTimeField = 1;
constexpr std::size_t kSizeField = 3;
constexpr std::size_t kChecksumField = 4;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view WithoutBlanks(std::string_view field) {
  while (!field.empty() && IsBlank(field.front())) field.remove_prefix(1);
  while (!field.empty() && IsBlank(field.back())) field.remove_suffix(1);
  return field;
}

// Where the text after its `count`-th bar begins (0 for none); npos when it has fewer bars.
std::size_t AfterBars(std::string_view text, std::size_t count) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t bar = text.find(kBar, start);
    if (bar == std::string_view::npos) return std::string_view::npos;
    start = bar + 1;
  }
  return start;
}

// Field `index` of the text, up to the next bar or the end; empty when there are fewer bars.
std::string_view Field(std::string_view text, std::size_t index) {
  const std::size_t start = AfterBars(text, index);
  if (start == std::string_view::npos) return {};
  // When no bar follows, find gives npos, and the length npos - start makes substr run to the end
  // of the text.
  return text.substr(start, text.find(kBar, start) - start);
}

// The number written by the digits of `text` at `at` .. `at + count`, or -1 when one of them
// is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // Callers check the length with FitsPattern first, so every index read here lies inside the
    // field.
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Two digits, `separator`, two digits, `separator`, `lastWidth` digits ("MM-DD-YYYY",
// "HH:MM:SS"); the digits themselves are checked by Digits.
bool FitsPattern(std::string_view field, char separator, std::size_t lastWidth) {
  // Example: "12-01-2026" has 10 characters, 6 + 4, with '-' at positions 2 and 5.
  return field.size() == 6 + lastWidth && field[2] == separator && field[5] == separator;
}

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<CalendarDate> ParseStampDate(std::string_view field) {
  field = WithoutBlanks(field);
  if (!FitsPattern(field, '-', 4)) return std::nullopt;
  CalendarDate date;
  date.month = Digits(field, 0, 2);
  date.day = Digits(field, 3, 2);
  date.year = Digits(field, 6, 4);
  // Digits gives -1 for a non-digit, which these range checks reject along with zero and values
  // too large; day 31 passes in any month.
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
  if (date.year < 1980 || date.year > 2107) return std::nullopt;
  return date;
}

std::optional<ClockTime> ParseStampTime(std::string_view field) {
  field = WithoutBlanks(field);
  if (!FitsPattern(field, ':', 2)) return std::nullopt;
  ClockTime time;
  time.hour = Digits(field, 0, 2);
  time.minute = Digits(field, 3, 2);
  time.second = Digits(field, 6, 2);
  if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59) return std::nullopt;
  if (time.second < 0 || time.second > 59) return std::nullopt;
  return time;
}

std::optional<std::uint64_t> ParseStampSize(std::string_view field) {
  field = WithoutBlanks(field);
  if (field.empty()) return std::nullopt;
  std::uint64_t size = 0;
  for (const char c : field) {
    if (!IsDigit(c)) return std::nullopt;
    const unsigned digit = static_cast<unsigned>(c - '0');
    // Checked before multiplying, so size * 10 + digit never passes the 64-bit maximum; a number
    // that would returns nothing.
    if (size > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    size = size * 10 + digit;
  }
  return size;
}

std::optional<std::uint32_t> ParseStampChecksum(std::string_view field) {
  field = WithoutBlanks(field);
  // At most eight digits, so the shifts below never push a digit out of the 32 bits.
  if (field.empty() || field.size() > 8) return std::nullopt;
  std::uint32_t checksum = 0;
  for (const char c : field) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    checksum = (checksum << 4) | static_cast<std::uint32_t>(digit);
  }
  return checksum;
}

bool operator==(const FileStamp& a, const FileStamp& b) {
  return a.date == b.date && a.time == b.time && a.size == b.size && a.checksum == b.checksum;
}

FileStamp ParseFileStamp(std::string_view text) {
  FileStamp stamp;
  stamp.date = ParseStampDate(Field(text, kDateField));
  stamp.time = ParseStampTime(Field(text, kTimeField));
  stamp.size = ParseStampSize(Field(text, kSizeField));
  stamp.checksum = ParseStampChecksum(Field(text, kChecksumField));
  return stamp;
}

std::optional<FileStamp> StampToCheck(std::string_view text) {
  // Only the raw length decides: 21 blanks with no bars still give a stamp in which no field is
  // given.
  if (text.size() < kShortestCheckedStamp) return std::nullopt;
  return ParseFileStamp(text);
}

std::string LoggedDateTimeText(std::string_view text) {
  const std::size_t firstBar = text.find(kBar);
  // Example: " 12-01-2026 | 10:00:00 | …" gives " 12-01-2026 " followed by " 10:00:00 ", blanks
  // kept; with no bar the whole text is returned.
  std::string logged(text.substr(0, firstBar));
  if (firstBar != std::string_view::npos) logged += Field(text, 1);
  return logged;
}

std::string RepairListLine(std::string_view path, std::string_view stampText, const FileStamp& stamp) {
  const unsigned dosDate = stamp.date ? DosDate(*stamp.date) : 0u;
  const unsigned dosTime = stamp.time ? DosTime(*stamp.time) : 0u;
  // npos when the stamp has fewer than three bars; the line then ends right after the time's bar.
  const std::size_t sizeAndChecksum = AfterBars(stampText, kSizeField);
  std::string line(path);
  // Example: date 12-01-2026 gives 1 + 32×12 + 512×46 = 23937.
  line += '|' + std::to_string(dosDate) + '|' + std::to_string(dosTime) + '|';
  if (sizeAndChecksum != std::string_view::npos) line += stampText.substr(sizeAndChecksum);
  line += "\r\n";
  return line;
}

}  // namespace dellwyn
