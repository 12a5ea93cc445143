// DOS date and time words and the printed dates of repair.
#include "engine/repair/core/dos_date_time.h"

#include <gtest/gtest.h>

namespace dellwyn {
namespace {

// Worked for 2004-03-01: 1 + 32 × 3 + 512 × 24 = 12385. Worked for 23:59:59: 2048 × 23 + 32 × 59 +
// 59 ÷ 2 = 47104 + 1888 + 29 = 49021, and the odd second is lost.
TEST(DosWords, FollowTheirFormulas) {
  // Worked by hand: day + 32 × month + 512 × (year − 1980); 2048 × hour + 32 × minute + second ÷ 2.
  const struct {
    CalendarDate date;
    std::uint16_t dosDate;
  } dates[] = {
      {{1980, 1, 1}, 33},
      {{2004, 3, 1}, 12385},
      {{1999, 5, 31}, 9919},
      {{2026, 12, 1}, 23937},
      {{2107, 12, 31}, 65439},
  };
  for (const auto& d : dates) EXPECT_EQ(d.dosDate, DosDate(d.date)) << d.date.year << '-' << d.date.month;
  const struct {
    ClockTime time;
    std::uint16_t dosTime;
  } times[] = {
      {{0, 0, 0}, 0}, {{0, 0, 1}, 0}, {{0, 0, 2}, 1}, {{9, 0, 0}, 18432}, {{23, 59, 59}, 49021}, {{10, 0, 0}, 20480},
  };
  for (const auto& t : times) EXPECT_EQ(t.dosTime, DosTime(t.time)) << t.time.hour << ':' << t.time.second;
}

// Decoding 49021 gives 23:59:58, not 23:59:59, because the word keeps only second ÷ 2.
TEST(DosWords, GiveBackTheirDateAndTime) {
  EXPECT_EQ((CalendarDate{2004, 3, 1}), DateOfDosDate(12385));
  EXPECT_EQ((CalendarDate{1999, 5, 31}), DateOfDosDate(9919));
  EXPECT_EQ((ClockTime{23, 59, 58}), TimeOfDosTime(49021));
  EXPECT_EQ((ClockTime{9, 0, 0}), TimeOfDosTime(18432));
}

// Each word is built with month 1 and day 1 around the year bits. The expected values show the
// year printed from its last two digits, with 60 to 99 read back as 19xx. So DOS year 80 (2060)
// gives 1960, and 127 (2107) gives 2007.
TEST(DosWords, PrintTheYearFromTwoDigits) {
  const struct {
    int dosYear;  // as stored: years since 1980
    int printed;
  } years[] = {{0, 1980}, {19, 1999}, {20, 2000}, {79, 2059}, {80, 1960}, {127, 2007}};
  for (const auto& y : years) {
    EXPECT_EQ(y.printed, DateOfDosDate(static_cast<std::uint16_t>((y.dosYear << 9) | (1 << 5) | 1)).year)
        << "DOS year " << y.dosYear;
  }
}

TEST(PrintedDateTime, HasTheQuestionsLayout) {
  EXPECT_EQ(" 12-01-2026  10:00:00 ", PrintedDateTime({2026, 12, 1}, {10, 0, 0}));
  EXPECT_EQ(" 05-31-1999  23:59:58 ", PrintedDosDateTime(9919, 49021));
  EXPECT_EQ(" 00-00-1980  00:00:00 ", PrintedDosDateTime(0, 0));
  // All-ones words are printed without a range check: month 15, day 31, year 127, hour 31, minute
  // 63 and second 31 × 2 = 62.
  EXPECT_EQ(" 15-31-2007  31:63:62 ", PrintedDosDateTime(0xFFFF, 0xFFFF));
}

TEST(PrintedDateTime, HasOneLengthForEveryDosWord) {
  for (unsigned date = 0; date <= 0xFFFF; date += 7) {
    for (unsigned time = date % 13; time <= 0xFFFF; time += 4099) {
      ASSERT_EQ(kPrintedDateTimeLength,
                PrintedDosDateTime(static_cast<std::uint16_t>(date), static_cast<std::uint16_t>(time)).size())
          << date << ' ' << time;
    }
  }
}

}  // namespace
}  // namespace dellwyn
