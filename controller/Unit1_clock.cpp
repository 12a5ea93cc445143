// The running clock of " Local Date and Time ", and what the clock step takes from the window.
#include "Unit1.h"

#include <commctrl.h>

#include "clock_math.h"
#include "pc_time_win32.h"

using namespace forms;

namespace {

// Pads or cuts the field to the eight characters of "HH:MM:SS", so a short text such as "12:3"
// becomes "12:3    " and the fixed offsets read below never run past its end.
std::string FieldText(const MaskEdit& field) {
  std::string text = field.Text();
  text.resize(8, ' ');
  return text;
}

}  // namespace

void TForm1::ClockTickTimer() {
  const auto advanced = korvel::AdvanceClock(FieldText(LocalTime));
  if (!advanced) return;  // a field that is no time stops the clock
  ClockHour = advanced->substr(0, 2);
  ClockMinute = advanced->substr(3, 2);
  ClockSecond = advanced->substr(6, 2);
  LocalTime.SetText(ClockHour + ":" + ClockMinute + ":" + ClockSecond);
  // The start and length the mouse handlers saved are set again after each rewrite, so a selection
  // made with the mouse is kept from tick to tick.
  LocalTime.SetSelStart(ClockSelStart);
  LocalTime.SetSelLength(ClockSelLength);
}

void TForm1::LocalTimeKeyUp(WORD&, ShiftState) {
  const std::string typed = LocalTime.Text();
  const std::string kept = korvel::ClampTypedTime(typed);
  // The field is rewritten only when ClampTypedTime changed it, and the caret goes back to where
  // it was.
  if (kept == typed) return;
  const int start = LocalTime.SelStart();
  LocalTime.SetText(kept);
  LocalTime.SetSelStart(start);
}

void TForm1::LocalTimeMouseDown(MouseButton, ShiftState, int, int) { ClockSelStart = LocalTime.SelStart(); }

void TForm1::LocalTimeMouseUp(MouseButton, ShiftState, int, int) { ClockSelLength = LocalTime.SelLength(); }

// Week numbers on, and the calendar wide enough for its "today" line.
void TForm1::LocalDateDropDown() {
  HWND calendar = LocalDate.MonthCalendar();
  if (!calendar) return;
  // Week numbers are switched on before MCM_GETMINREQRECT, so the minimum size counts their
  // column.
  SetWindowLongA(calendar, GWL_STYLE, GetWindowLongA(calendar, GWL_STYLE) | MCS_WEEKNUMBERS);
  RECT minimum = {};
  SendMessageA(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&minimum));
  const int todayWidth = static_cast<int>(SendMessageA(calendar, MCM_GETMAXTODAYWIDTH, 0, 0));
  // The wider of the two wins; e.g. a minimum of 180 against a today line of 200 gives 200.
  const int width = (minimum.right - minimum.left) > todayWidth ? (minimum.right - minimum.left) : todayWidth;
  SetWindowPos(calendar, nullptr, 0, 0, width, minimum.bottom - minimum.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

korvel::ClockStepSettings TForm1::ClockStepShown() const {
  const SYSTEMTIME picked = LocalDate.Date();
  SYSTEMTIME now;
  GetLocalTime(&now);
  korvel::ClockStepSettings shown;
  shown.sign = SignID.ItemIndex() + 1;
  shown.date = {picked.wYear, picked.wMonth, picked.wDay};
  shown.timeField = FieldText(LocalTime);
  // The bias is the PC's at the shown date and time, not at the present moment, while currentYear
  // comes from the PC's clock.
  shown.biasMinutes =
      korvel::PcBiasAt(shown.date, korvel::ShownHour(shown.timeField), korvel::ShownMinute(shown.timeField));
  shown.twelveHour = TimeFormat.ItemIndex() == 1;
  shown.zoneIndex = TimeZone.ItemIndex();
  shown.dstStart = {DstStartYear.SelectedText(), DstStartMonth.ItemIndex(), DstStartDay.ItemIndex(),
                    DstStartHour.Value()};
  shown.dstEnd = {DstEndYear.SelectedText(), DstEndMonth.ItemIndex(), DstEndDay.ItemIndex(), DstEndHour.Value()};
  shown.currentYear = now.wYear;
  return shown;
}
