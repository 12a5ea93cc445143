// A file's stamp over arbitrary texts. Aborts, with a note on stderr, when the reading or the
// texts and verdicts made from it break a rule; sanitizers report the rest (the text lies in
// a buffer of its own size without a terminator, so a read past its end is caught).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/repair/core/dos_date_time.h"
#include "engine/repair/core/file_stamp.h"
#include "file_stamp_fuzz_target.h"
#include "engine/repair/core/source_signature.h"
#include "source_signature_reading.h"
#include "engine/repair/core/stamp_check.h"

namespace {

using namespace dellwyn;

// Prints at most the first 200 bytes of a stamp that may be thousands long; %.*s is given the
// length, so the unterminated text is never read past its end.
void Require(bool rule, const char* what, std::string_view text) {
  if (rule) return;
  std::fprintf(stderr, "stamp rule broken: %s\nstamp of %zu bytes: \"%.*s\"\n", what, text.size(),
               static_cast<int>(std::min<std::size_t>(text.size(), 200)), text.data());
  std::abort();
}

// The stamp written again from its fields in the log's own layout; blank where not given.
std::string Rewritten(const FileStamp& stamp) {
  // The buffers start empty, so a field the stamp lacks leaves its column blank; 48 bytes hold
  // three ints at their widest with the dashes, and 16 hold eight hex digits.
  char date[48] = "";
  char time[48] = "";
  char checksum[16] = "";
  if (stamp.date) std::snprintf(date, sizeof date, "%02d-%02d-%04d", stamp.date->month, stamp.date->day, stamp.date->year);
  if (stamp.time) std::snprintf(time, sizeof time, "%02d:%02d:%02d", stamp.time->hour, stamp.time->minute, stamp.time->second);
  if (stamp.checksum) std::snprintf(checksum, sizeof checksum, "%08x", static_cast<unsigned>(*stamp.checksum));
  const std::string size = stamp.size ? std::to_string(*stamp.size) : "";
  // The fourth column is always "1", as in the typical seeds, so only date, time, size and
  // checksum vary; for example a stamp with only a size of 20 becomes "  |  | 1 | 20 | ".
  return std::string(" ") + date + " | " + time + " | 1 | " + size + " | " + checksum;
}

void CheckDatesAndTimes(const FileStamp& stamp, std::string_view text) {
  if (stamp.date) {
    const CalendarDate& date = *stamp.date;
    Require(date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31, "a date is a calendar date", text);
    // Converting to a DOS date and back keeps a two-digit year, so 06-15-2060 reads back as
    // 06-15-1960 while 12-01-2026 keeps 2026.
    const CalendarDate back = DateOfDosDate(DosDate(date));
    Require(back.month == date.month && back.day == date.day, "the DOS date keeps month and day", text);
    Require(back.year == (date.year < 2060 ? date.year : date.year - 100), "the DOS date keeps a two-digit year",
            text);
  }
  if (stamp.time) {
    const ClockTime& time = *stamp.time;
    const ClockTime back = TimeOfDosTime(DosTime(time));
    // A DOS time stores seconds in steps of two, so 23:59:59 comes back as 23:59:58.
    Require(back.hour == time.hour && back.minute == time.minute && back.second == time.second / 2 * 2,
            "the DOS time keeps the time to two seconds", text);
  }
  if (stamp.date && stamp.time) {
    Require(PrintedDateTime(*stamp.date, *stamp.time).size() == kPrintedDateTimeLength,
            "a logged date prints at its fixed length", text);
  }
  // A signature needs date, time and size together; it is printed and read again and must compare
  // equal.
  if (stamp.date && stamp.time && stamp.size) {
    const SourceSignature signature{*stamp.date, *stamp.time, *stamp.size};
    const std::optional<SourceSignature> back = ParseSourceSignature(FormatSourceSignature(signature));
    Require(back && *back == signature, "a printed signature reads back as itself", text);
  }
  // Any two DOS words of the text print at the fixed length.
  std::uint16_t words[2] = {};
  // Copies up to the text's first four bytes into two 16-bit words; bytes the text lacks stay
  // zero, and memcpy avoids an unaligned read.
  std::memcpy(words, text.data(), std::min(text.size(), sizeof words));
  Require(PrintedDosDateTime(words[0], words[1]).size() == kPrintedDateTimeLength,
          "a DOS date prints at its fixed length", text);
}

void CheckTexts(const FileStamp& stamp, std::string_view text) {
  const std::string logged = LoggedDateTimeText(text);
  // Finds the second bar; with none, secondBar stays npos and substr takes the whole text.
  // Example: " 12-01-2026 | 10:00:00 | 1" must give " 12-01-2026  10:00:00 ".
  std::size_t secondBar = text.find('|');
  if (secondBar != std::string_view::npos) secondBar = text.find('|', secondBar + 1);
  std::string withoutBars(text.substr(0, secondBar));
  withoutBars.erase(std::remove(withoutBars.begin(), withoutBars.end(), '|'), withoutBars.end());
  Require(logged == withoutBars, "the logged date and time are the text up to its second bar, without bars", text);

  // The expected head is the path, then the DOS date and DOS time as decimals, each 0 when the
  // stamp lacks that field.
  const std::string line = RepairListLine("C:\\F", text, stamp);
  const std::string head = "C:\\F|" + std::to_string(stamp.date ? DosDate(*stamp.date) : 0) + '|' +
                           std::to_string(stamp.time ? DosTime(*stamp.time) : 0) + '|';
  Require(line.compare(0, head.size(), head) == 0, "a list line starts with the path and the logged words", text);
  // The size test comes first so that the compare never starts before the line's beginning.
  Require(line.size() >= head.size() + 2 && line.compare(line.size() - 2, 2, "\r\n") == 0, "a list line ends in CR LF",
          text);
  // What lies between the head and CR LF must equal the stamp's own last bytes.
  const std::string_view rest = std::string_view(line).substr(head.size(), line.size() - head.size() - 2);
  Require(text.size() >= rest.size() && text.substr(text.size() - rest.size()) == rest,
          "a list line ends with the end of the stamp", text);
}

void CheckVerdicts(const FileStamp& stamp, std::string_view text) {
  // A file that agrees with every field given is unchanged, whatever the fields not given.
  InstalledFileFacts same{stamp.date ? DosDate(*stamp.date) : std::uint16_t{0x1234},
                          stamp.time ? DosTime(*stamp.time) : std::uint16_t{0x4321}, stamp.size.value_or(77)};
  // The checksum stub hands back the stamp's checksum, or an arbitrary value when the stamp has
  // none, so the file agrees with every given field.
  const std::uint32_t contents = stamp.checksum.value_or(0xC0FFEEu);
  const FileChecksum checksum = [contents] { return std::optional<std::uint32_t>(contents); };
  Require(CheckAgainstStamp(same, stamp, checksum) == StampVerdict::kUnchanged, "an agreeing file is unchanged", text);
  Require(CheckAgainstStamp(std::nullopt, stamp, checksum) == StampVerdict::kDamaged, "a missing file is damaged",
          text);
  const FileChecksum unreadable = [] { return std::optional<std::uint32_t>(); };
  Require(CheckAgainstStamp(same, stamp, unreadable) == StampVerdict::kDamaged, "an unreadable file is damaged", text);
  // Only a positive size is lowered by one, so a size of 0 never wraps round to the largest value.
  if (stamp.size && *stamp.size > 0) {
    InstalledFileFacts shorter = same;
    shorter.size = *stamp.size - 1;
    Require(CheckAgainstStamp(shorter, stamp, checksum) == StampVerdict::kDamaged, "another size is damaged", text);
  }
  if (stamp.checksum) {
    const FileChecksum other = [contents] { return std::optional<std::uint32_t>(contents ^ 1u); };
    Require(CheckAgainstStamp(same, stamp, other) == StampVerdict::kDamaged, "another checksum is damaged", text);
  }
  // The date word must be below 0xFFFF so the increment does not wrap; the size is raised too,
  // which would be damage alone, to show a later date wins.
  if (stamp.date && same.dosDate < 0xFFFF) {
    InstalledFileFacts later = same;
    ++later.dosDate;
    ++later.size;
    Require(CheckAgainstStamp(later, stamp, checksum) == StampVerdict::kNewer, "a later date is newer, whatever the size",
            text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The buffer holds exactly the input with no terminator; an empty input gets a one-byte buffer
  // while the view stays of size zero.
  const std::unique_ptr<char[]> exact(new char[size == 0 ? 1 : size]);
  if (size > 0) std::memcpy(exact.get(), data, size);
  const std::string_view text(exact.get(), size);

  const FileStamp stamp = ParseFileStamp(text);
  const std::optional<FileStamp> checked = StampToCheck(text);
  // Whether a stamp is checked may depend only on its length: at least kShortestCheckedStamp bytes
  // gives a value, whatever they are.
  Require(checked.has_value() == (size >= kShortestCheckedStamp), "a stamp is checked when it is long enough",
          text);
  Require(!checked || *checked == stamp, "a checked stamp is the stamp read", text);
  // Writing the fields back out in the log's layout and reading them again must give the same
  // stamp, so the parse drops nothing it keeps.
  Require(ParseFileStamp(Rewritten(stamp)) == stamp, "a stamp written again from its fields reads the same", text);
  CheckDatesAndTimes(stamp, text);
  CheckTexts(stamp, text);
  CheckVerdicts(stamp, text);
  return 0;
}
