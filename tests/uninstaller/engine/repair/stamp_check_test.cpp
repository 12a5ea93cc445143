// The verdict on an installed file against its stamp: unchanged, newer or damaged.
#include "engine/repair/core/stamp_check.h"

#include <gtest/gtest.h>

#include <string>

namespace dellwyn {
namespace {

using V = StampVerdict;

// Names the verdicts so that EXPECT_STREQ shows a readable word; "?" appears only for a value
// outside the three named ones.
const char* Name(StampVerdict verdict) {
  switch (verdict) {
    case V::kUnchanged: return "unchanged";
    case V::kNewer: return "newer";
    case V::kDamaged: return "damaged";
  }
  return "?";
}

// The logged file: 03-01-2004 09:00:00, 1024 bytes, CRC 0a0b0c0d.
const std::string kLogged = " 03-01-2004 | 09:00:00 | 1 | 1024 | 0a0b0c0d";
const CalendarDate kLoggedDate{2004, 3, 1};
// 2004 is a leap year, so the day before 1 March is 29 February.
const CalendarDate kDayBefore{2004, 2, 29};
const CalendarDate kDayAfter{2004, 3, 2};
constexpr std::uint32_t kLoggedCrc = 0x0a0b0c0du;

// Packs the date and time into DOS words as an installed file's facts. An odd second is lost in
// that packing, which the "one second later" case relies on.
InstalledFileFacts File(const CalendarDate& date, const ClockTime& time, std::uint64_t size = 1024) {
  return InstalledFileFacts{DosDate(date), DosTime(time), size};
}

struct CheckCase {
  const char* what;
  std::string stamp;
  std::optional<InstalledFileFacts> file;  // nothing: missing or cannot be opened
  std::optional<std::uint32_t> crc;        // nothing: cannot be read
  StampVerdict expected;
  bool crcAsked;
};

// The checksum callable counts its calls, so each case states whether the verdict needed the
// file's contents, expected as exactly one read or none.
void Check(const CheckCase& c) {
  int asked = 0;
  const FileChecksum checksum = [&] {
    ++asked;
    return c.crc;
  };
  const StampVerdict verdict = CheckAgainstStamp(c.file, ParseFileStamp(c.stamp), checksum);
  EXPECT_STREQ(Name(c.expected), Name(verdict)) << c.what;
  EXPECT_EQ(c.crcAsked ? 1 : 0, asked) << c.what << ": times the checksum was asked";
}

// Date and time decide first: a newer file is newer whatever its size or contents, and its
// checksum is never asked; an older file is damaged without a read. Only when date and time are
// equal does size decide, and only when the size matches is the checksum read, so a 1025-byte file
// is damaged without one.
TEST(CheckAgainstStamp, ComparesDateTimeSizeAndChecksumInTurn) {
  const CheckCase cases[] = {
      {"equal", kLogged, File(kLoggedDate, {9, 0, 0}), kLoggedCrc, V::kUnchanged, true},
      {"one second later, the same DOS time", kLogged, File(kLoggedDate, {9, 0, 1}), kLoggedCrc, V::kUnchanged, true},
      {"two seconds later", kLogged, File(kLoggedDate, {9, 0, 2}), kLoggedCrc, V::kNewer, false},
      {"a later day at an earlier hour", kLogged, File(kDayAfter, {8, 0, 0}), kLoggedCrc, V::kNewer, false},
      {"a later year", kLogged, File({2005, 1, 1}, {0, 0, 0}), kLoggedCrc, V::kNewer, false},
      {"newer whatever its size", kLogged, File(kDayAfter, {9, 0, 0}, 5), 0u, V::kNewer, false},
      {"two seconds earlier", kLogged, File(kLoggedDate, {8, 59, 58}), kLoggedCrc, V::kDamaged, false},
      {"an earlier day at a later hour", kLogged, File(kDayBefore, {23, 0, 0}), kLoggedCrc, V::kDamaged, false},
      {"another size", kLogged, File(kLoggedDate, {9, 0, 0}, 1025), kLoggedCrc, V::kDamaged, false},
      {"another checksum", kLogged, File(kLoggedDate, {9, 0, 0}), 0x0a0b0c0eu, V::kDamaged, true},
      {"contents that cannot be read", kLogged, File(kLoggedDate, {9, 0, 0}), std::nullopt, V::kDamaged, true},
      {"missing", kLogged, std::nullopt, kLoggedCrc, V::kDamaged, false},
  };
  for (const CheckCase& c : cases) Check(c);
}

// A blank or malformed field is not compared. With no date or time any file date passes, with only
// a date the day alone decides, and a time without its date is dropped. Checksum text is read as a
// hex number, so "a0b0c0d" is 0x0a0b0c0d and case does not matter, while "1a2b" is 0x1a2b and not
// 0x1a2b0000.
TEST(CheckAgainstStamp, ComparesOnlyTheFieldsTheStampGives) {
  const std::string blankDateAndTime = " | | 1 | 1024 | 0a0b0c0d";
  const std::string blankTime = " 03-01-2004 |  | 1 | 1024 | 0a0b0c0d";
  const std::string blankDate = "  | 09:00:00 | 1 | 1024 | 0a0b0c0d";
  const CheckCase cases[] = {
      {"blank date and time, any date", blankDateAndTime, File({2026, 12, 1}, {10, 0, 0}), kLoggedCrc, V::kUnchanged,
       true},
      {"blank date and time, an early date", blankDateAndTime, File({1980, 1, 1}, {0, 0, 0}), kLoggedCrc,
       V::kUnchanged, true},
      {"blank date and time, another size", blankDateAndTime, File({2026, 12, 1}, {10, 0, 0}, 1), kLoggedCrc,
       V::kDamaged, false},
      {"blank date and time, another checksum", blankDateAndTime, File({2026, 12, 1}, {10, 0, 0}), 1u, V::kDamaged,
       true},
      {"blank time, same day, later hour", blankTime, File(kLoggedDate, {23, 0, 0}), kLoggedCrc, V::kUnchanged, true},
      {"blank time, same day, earlier hour", blankTime, File(kLoggedDate, {0, 0, 0}), kLoggedCrc, V::kUnchanged,
       true},
      {"blank time, a later day", blankTime, File(kDayAfter, {0, 0, 0}), kLoggedCrc, V::kNewer, false},
      {"blank time, an earlier day", blankTime, File(kDayBefore, {23, 0, 0}), kLoggedCrc, V::kDamaged, false},
      {"a time without its date counts for nothing", blankDate, File(kDayBefore, {10, 0, 0}), kLoggedCrc,
       V::kUnchanged, true},
      {"malformed date", " 2004-03-01 | 09:00:00 | 1 | 1024 | 0a0b0c0d", File(kDayAfter, {10, 0, 0}), kLoggedCrc,
       V::kUnchanged, true},
      {"short checksum matches", " 03-01-2004 | 09:00:00 | 1 | 1024 | a0b0c0d", File(kLoggedDate, {9, 0, 0}),
       0x0a0b0c0du, V::kUnchanged, true},
      {"short checksum differs", " 03-01-2004 | 09:00:00 | 1 | 1024 | 1a2b", File(kLoggedDate, {9, 0, 0}),
       0x1a2b0000u, V::kDamaged, true},
      {"upper-case checksum", " 03-01-2004 | 09:00:00 | 1 | 1024 | 0A0B0C0D", File(kLoggedDate, {9, 0, 0}),
       kLoggedCrc, V::kUnchanged, true},
  };
  for (const CheckCase& c : cases) Check(c);
}

// A missing file is damaged whatever the stamp, and is never read. Without a logged checksum the
// contents are still read once, only to learn that they can be read; for a readable file the size
// alone then decides. Without a readable size, any size passes and the checksum decides.
TEST(CheckAgainstStamp, AMissingOrUnreadableFileIsDamagedWhateverFieldsFailToRead) {
  const std::string noSize = " 03-01-2004 | 09:00:00 | 1 | 1 KB | 0a0b0c0d";
  const std::string noChecksum = " 03-01-2004 | 09:00:00 | 1 | 1024 | none";
  // Every field is blank, so there is nothing to compare: only whether the file exists and can be
  // read matters.
  const std::string onlyBars = " |  |  |  | ";
  const CheckCase cases[] = {
      {"no size, missing", noSize, std::nullopt, kLoggedCrc, V::kDamaged, false},
      {"no checksum, missing", noChecksum, std::nullopt, kLoggedCrc, V::kDamaged, false},
      {"no field at all, missing", onlyBars, std::nullopt, kLoggedCrc, V::kDamaged, false},
      {"no checksum, contents that cannot be read", noChecksum, File(kLoggedDate, {9, 0, 0}), std::nullopt,
       V::kDamaged, true},
      {"no field at all, contents that cannot be read", onlyBars, File(kLoggedDate, {9, 0, 0}), std::nullopt,
       V::kDamaged, true},
      {"no size, any size with the same checksum", noSize, File(kLoggedDate, {9, 0, 0}, 7), kLoggedCrc,
       V::kUnchanged, true},
      {"no size, another checksum", noSize, File(kLoggedDate, {9, 0, 0}, 7), 1u, V::kDamaged, true},
      {"no checksum, readable, the same size", noChecksum, File(kLoggedDate, {9, 0, 0}), 1u, V::kUnchanged, true},
      {"no checksum, another size", noChecksum, File(kLoggedDate, {9, 0, 0}, 1), 1u, V::kDamaged, false},
  };
  for (const CheckCase& c : cases) Check(c);
}

}  // namespace
}  // namespace dellwyn
