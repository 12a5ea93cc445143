// The running clock, the time field's rules and the daylight-saving rows on the real window.
#include <gtest/gtest.h>

#include <string>

#include "korvel_windows.h"

namespace {

using testing_support::MainWindow;
using testing_support::PumpFor;

TEST(RunningClockTest, TicksWithCarryAndLeavesTheDateAlone) {
  TForm1& form = MainWindow();
  form.ClockTick.SetEnabled(false);  // only the ticks of this test
  const SYSTEMTIME before = form.LocalDate.Date();
  const struct {
    const char* shown;
    const char* after;
  } cases[] = {
      {"23:59:59", "00:00:00"},
      {"10:00:05", "10:00:06"},
      {"09:59:59", "10:00:00"},
      {"  :  :  ", "  :  :  "},  // not a time: the clock stands still
  };
  for (const auto& c : cases) {
    form.LocalTime.SetText(c.shown);
    form.ClockTick.Tick();
    EXPECT_EQ(form.LocalTime.Text(), c.after) << c.shown;
  }
  const SYSTEMTIME after = form.LocalDate.Date();
  EXPECT_EQ(after.wDay, before.wDay);
  EXPECT_EQ(after.wMonth, before.wMonth);
  form.ClockTick.SetEnabled(true);
}

TEST(RunningClockTest, TypedDigitsAreKeptInRange) {
  TForm1& form = MainWindow();
  form.ClockTick.SetEnabled(false);  // the running clock would move the seconds meanwhile
  const struct {
    const char* start;
    int caret;
    WORD key;
    const char* after;
  } cases[] = {
      {"05:00:00", 0, '9', "23:00:00"},  // 9 as the first hour digit leaves 2, and 25 becomes 23
      {"01:00:00", 0, '7', "21:00:00"},
      {"20:00:00", 1, '9', "23:00:00"},
      {"12:00:00", 3, '7', "12:50:00"},
      {"12:00:00", 6, '8', "12:00:50"},
  };
  for (const auto& c : cases) {
    form.LocalTime.SetText(c.start);
    form.LocalTime.SetFocus();
    form.LocalTime.SetSelStart(c.caret);
    testing_support::PressKey(form.LocalTime.Handle(), c.key);
    EXPECT_EQ(form.LocalTime.Text(), c.after) << c.start << " + " << static_cast<char>(c.key);
  }
  form.ClockTick.SetEnabled(true);
}

TEST(DaylightRowsTest, DayListFollowsTheChosenMonth) {
  TForm1& form = MainWindow();
  form.DstStartYear.SetItemIndex(23);  // 2023, a common year
  form.DstStartMonth.SetItemIndex(1);  // Jan.
  form.DstStartMonth.OnChange();
  ASSERT_EQ(form.DstStartDay.Count(), 32);
  form.DstStartDay.SetItemIndex(30);

  form.DstStartMonth.SetItemIndex(2);  // Feb.
  form.DstStartMonth.OnChange();
  EXPECT_EQ(form.DstStartDay.Count(), 29);
  EXPECT_EQ(form.DstStartDay.Item(28), "28");
  EXPECT_EQ(form.DstStartDay.ItemIndex(), -1) << "day 30 no longer exists";

  form.DstStartDay.SetItemIndex(10);
  form.DstStartYear.SetItemIndex(24);  // 2024, a leap year: the year's days at once
  form.DstStartYear.OnChange();
  EXPECT_EQ(form.DstStartDay.Count(), 30);
  EXPECT_EQ(form.DstStartDay.ItemIndex(), 10);

  form.DstStartMonth.SetItemIndex(0);  // blank month
  form.DstStartMonth.OnChange();
  EXPECT_EQ(form.DstStartDay.Count(), 31);

  // The end row has its own lists.
  form.DstEndYear.SetItemIndex(23);
  form.DstEndMonth.SetItemIndex(4);  // Apr.
  form.DstEndMonth.OnChange();
  EXPECT_EQ(form.DstEndDay.Count(), 31);
  EXPECT_EQ(form.DstStartDay.Count(), 31);

  form.DstStartMonth.SetItemIndex(0);
  form.DstStartMonth.OnChange();
  form.DstStartDay.SetItemIndex(0);
  form.DstEndMonth.SetItemIndex(0);
  form.DstEndMonth.OnChange();
  form.DstEndDay.SetItemIndex(0);
}

// A row never holds a day its year lacks: 29 February goes when the year becomes a common one,
// in either row, and the day list follows the year both ways.
TEST(DaylightRowsTest, DayListFollowsTheChosenYear) {
  TForm1& form = MainWindow();
  const struct {
    forms::ComboBox& years;
    forms::ComboBox& months;
    forms::ComboBox& days;
  } rows[] = {{form.DstStartYear, form.DstStartMonth, form.DstStartDay},
              {form.DstEndYear, form.DstEndMonth, form.DstEndDay}};
  for (const auto& row : rows) {
    row.years.SetItemIndex(24);  // 2024
    row.years.OnChange();
    row.months.SetItemIndex(2);  // Feb.
    row.months.OnChange();
    row.days.SetItemIndex(29);
    ASSERT_EQ(row.days.Count(), 30);

    row.years.SetItemIndex(25);  // 2025, a common year
    row.years.OnChange();
    EXPECT_EQ(row.days.Count(), 29);
    EXPECT_EQ(row.days.ItemIndex(), -1) << "29 February 2025 does not exist";

    row.days.SetItemIndex(28);
    row.years.SetItemIndex(28);  // 2028, a leap year again
    row.years.OnChange();
    EXPECT_EQ(row.days.Count(), 30);
    EXPECT_EQ(row.days.ItemIndex(), 28) << "a day that exists stays chosen";

    row.months.SetItemIndex(0);
    row.months.OnChange();
    row.days.SetItemIndex(0);
  }
}

TEST(DaylightRowsTest, ChosenZoneBecomesTheListsHint) {
  TForm1& form = MainWindow();
  const int before = form.TimeZone.ItemIndex();
  form.TimeZone.SetItemIndex(8);
  form.TimeZone.OnChange();
  EXPECT_EQ(form.TimeZone.Hint(), "(UTC-5)  Eastern Time, Indiana(East)  ,Bogota, Lima");
  form.TimeZone.SetItemIndex(before);
  PumpFor(10);
}

}  // namespace
