// The box "  Set Time Zone and Daylight Saving Time  ": its lists and their day rows.
#include "Unit1.h"

#include "clock_math.h"
#include "time_zones.h"

using namespace forms;

void TForm1::DstStartMonthChange() { RebuildDayList(DstStartDay, DstStartMonth, DstStartYear); }

void TForm1::DstEndMonthChange() { RebuildDayList(DstEndDay, DstEndMonth, DstEndYear); }

// A row never holds a day its year lacks: 29 February in a year changed to a common one is
// taken out of the list, as when the month changes, so the operator sees the day gone.
void TForm1::DstStartYearChange() { RebuildDayList(DstStartDay, DstStartMonth, DstStartYear); }

void TForm1::DstEndYearChange() { RebuildDayList(DstEndDay, DstEndMonth, DstEndYear); }

// A long zone name can be read in full in the list's tooltip.
void TForm1::TimeZoneChange() { TimeZone.SetHint(TimeZone.SelectedText()); }

// The days of the row's month in the row's year; the chosen day stays chosen while it exists.
void TForm1::RebuildDayList(ComboBox& days, const ComboBox& months, const ComboBox& years) {
  const int remembered = days.ItemIndex();
  days.Clear();
  const int year = korvel::StrToIntDef(years.SelectedText(), 0);
  const int count = korvel::DayListLength(months.ItemIndex() < 0 ? 0 : months.ItemIndex(), korvel::IsLeapYear(year));
  days.Add("");
  for (int day = 1; day <= count; ++day) days.Add(std::to_string(day));
  days.SetItemIndex(remembered <= count ? remembered : -1);  // too short: no selection
}
