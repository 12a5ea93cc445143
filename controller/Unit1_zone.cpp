// The box "  Set Time Zone and Daylight Saving Time  " and the time-zone step of a transfer.
#include "Unit1.h"

#include "clock_math.h"
#include "pause_win32.h"
#include "sign_commands.h"
#include "sign_io_win32.h"
#include "sign_port_operation.h"
#include "time_zones.h"

using namespace forms;

bool SignAcknowledged = false;

namespace {

// The step's open port, lent to the clock button for the length of its click.
class LentPort {
 public:
  LentPort(signlink::SerialPort*& borrower, signlink::SerialPort& port) : borrower_(borrower) { borrower_ = &port; }
  ~LentPort() { borrower_ = nullptr; }
  LentPort(const LentPort&) = delete;
  LentPort& operator=(const LentPort&) = delete;

 private:
  signlink::SerialPort*& borrower_;
};

int CurrentYear() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wYear;
}

signlink::DaylightTransition Row(const ComboBox& year, const ComboBox& month, const ComboBox& day,
                                 const SpinEdit& hour, int zone) {
  return korvel::RowTransition(year.SelectedText(), month.ItemIndex(), day.ItemIndex(), hour.Value(), zone,
                               CurrentYear());
}

}  // namespace

signlink::MessagePace TForm1::MessagePace() const {
  return SetComWindow ? SetComWindow->MessagePace : signlink::MessagePace::TickStep();
}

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

// The time-zone step: clock, hour format and time zone on one opening of the port, then
// the sign's reply. The port is closed however the step ends.
void TForm1::TimeZoneStepClick() {
  SignPortOperation step(SetComWindow, ComErrorBox::ErrorDialog);
  if (!step.Opened()) return;  // nothing sent; SignAcknowledged keeps its value
  signlink::SerialPort& port = step.Port();
  const int zone = TimeZone.ItemIndex() < 0 ? korvel::kUtcZoneIndex : TimeZone.ItemIndex();
  signlink::TimeZoneFields fields;
  fields.start = Row(DstStartYear, DstStartMonth, DstStartDay, DstStartHour, zone);
  fields.end = Row(DstEndYear, DstEndMonth, DstEndDay, DstEndHour, zone);
  fields.eastOfUtc = korvel::ZoneDirectionDigit(zone) == '1';
  fields.offset = korvel::ZoneOffsetText[zone];
  const std::string zoneCommand = signlink::TimeZoneCommand(SignID.ItemIndex() + 1, fields);

  // A command that did not go out, or a port that failed while the reply was awaited, ends
  // the step: the sign cannot have acknowledged anything.
  {
    LentPort lent(ZoneStepPort, port);
    ClockStep.Click();
  }
  if (!port.PortFailed()) {
    signlink::Pause(50);
    SendHourFormat(port);
  }
  if (!port.PortFailed()) {
    signlink::Pause(50);
    signlink::WriteCommand(port, zoneCommand);
  }
  SignAcknowledged = !port.PortFailed() && signlink::ReadSignReply(port);
  step.Finish();
}
