// The running clock of " Local Date and Time " and the clock and hour-format commands.
#include "Unit1.h"

#include <commctrl.h>

#include "clock_math.h"
#include "pc_time_win32.h"
#include "sign_commands.h"
#include "sign_io_win32.h"

using namespace forms;

namespace {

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
  LocalTime.SetSelStart(ClockSelStart);
  LocalTime.SetSelLength(ClockSelLength);
}

void TForm1::LocalTimeKeyUp(WORD&, ShiftState) {
  const std::string typed = LocalTime.Text();
  const std::string kept = korvel::ClampTypedTime(typed);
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
  SetWindowLongA(calendar, GWL_STYLE, GetWindowLongA(calendar, GWL_STYLE) | MCS_WEEKNUMBERS);
  RECT minimum = {};
  SendMessageA(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&minimum));
  const int todayWidth = static_cast<int>(SendMessageA(calendar, MCM_GETMAXTODAYWIDTH, 0, 0));
  const int width = (minimum.right - minimum.left) > todayWidth ? (minimum.right - minimum.left) : todayWidth;
  SetWindowPos(calendar, nullptr, 0, 0, width, minimum.bottom - minimum.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The clock command, written on the port the time-zone step holds open and lends it.
void TForm1::ClockStepClick() {
  const SYSTEMTIME picked = LocalDate.Date();
  const korvel::CalendarDate date{picked.wYear, picked.wMonth, picked.wDay};
  const std::string field = FieldText(LocalTime);
  const long bias = korvel::PcBiasAt(date, korvel::ShownHour(field), korvel::ShownMinute(field));
  const signlink::ClockFields clock = korvel::ClockCommandFields(date, korvel::WeekdayOf(date), field, bias);
  if (ZoneStepPort) signlink::WriteCommand(*ZoneStepPort, signlink::ClockCommand(clock));
}

void TForm1::SendHourFormat(signlink::SerialPort& port) {
  const int sign = SignID.ItemIndex() + 1;
  signlink::WriteCommand(port, signlink::HourFormatCommand(sign, TimeFormat.ItemIndex() == 1));
}
