// korvelsend.exe beside the window, on the same simulated sign on COM1: for the same sign,
// speed, text, shown time, hour format, zone and daylight-saving rows, the sign receives the
// same bytes from Transfer and from the sender. Run with TZ naming the PC's zone (UTC here).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "../controller/korvel_windows.h"
#include "../support/dialog_watcher.h"
#include "../support/signsim_client.h"
#include "korvelsend_runner.h"
#include "sender_exit_codes.h"

namespace korvelsend {
namespace {

using testing_support::DialogWatcher;
using testing_support::MainWindow;
using testing_support::Windows;
using testing_support::Printable;
using testing_support::PumpFor;
using testing_support::SimulatedSign;

struct Row {
  int year, month, day, hour;  // month and day: list indexes, 0 = blank
};

struct Case {
  const char* what;
  int sign;
  int trackBar;  // 0 (slow) .. 4 (fast)
  const char* text;
  SYSTEMTIME date;
  const char* time;
  bool twelveHour;
  int zone;
  Row start, end;
  const char* arguments;  // the same for korvelsend
};

void SetWindow(TForm1& form, const Case& c) {
  {
    DialogWatcher quiet("&Yes");
    form.MessageEditor.SetText(c.text);
    PumpFor(50);
  }
  form.SignID.SetItemIndex(c.sign - 1);
  form.MoveSpeed.SetPosition(c.trackBar);
  form.LocalDate.SetDate(c.date);
  form.ClockTick.SetEnabled(false);  // the shown time must not move on
  form.LocalTime.SetText(c.time);
  form.TimeFormat.SetItemIndex(c.twelveHour ? 1 : 0);
  form.TimeZone.SetItemIndex(c.zone);
  const struct {
    const Row& row;
    forms::ComboBox& years;
    forms::ComboBox& months;
    forms::ComboBox& days;
    forms::SpinEdit& hour;
  } rows[] = {{c.start, form.DstStartYear, form.DstStartMonth, form.DstStartDay, form.DstStartHour},
              {c.end, form.DstEndYear, form.DstEndMonth, form.DstEndDay, form.DstEndHour}};
  for (const auto& r : rows) {
    r.years.SetItemIndex(r.row.year - 2000);
    r.months.SetItemIndex(r.row.month);
    r.months.OnChange();
    r.days.SetItemIndex(r.row.day);
    r.hour.SetValue(r.row.hour);
  }
}

TEST(KorvelsendMatchesWindowTest, SignReceivesTheSameBytesAsFromTransfer) {
  TForm1& form = MainWindow();
  Windows().setCom.PortNumber = 1;
  SimulatedSign sign(1);
  sign.SetReply("ack");
  const Case cases[] = {
      {"east of UTC, fast, 12 hours, markers", 3, 4, "A<U41>B <U40>", {2008, 3, 0, 25, 0, 0, 0, 0}, "10:30:07", true,
       16, {2024, 3, 31, 2}, {2024, 10, 27, 3},
       "--sign 3 --speed 5 --message \"A<U41>B <U40>\" --clock --time \"2008-03-25 10:30:07\" --12h --zone +1 "
       "--dst-start 2024-03-31T02 --dst-end 2024-10-27T03"},
      {"west of UTC, slow, new year's eve, rows unset", 6, 0, "SLOW", {2024, 12, 0, 31, 0, 0, 0, 0}, "23:59:58",
       false, 9, {2024, 0, 0, 0}, {2024, 0, 0, 0},
       "--sign 6 --speed 1 --message SLOW --clock --time \"2024-12-31 23:59:58\" --zone -4:30"},
  };
  for (const Case& c : cases) {
    SetWindow(form, c);
    sign.StartRecording();
    {
      DialogWatcher watcher("&Yes");
      form.TransferButton.Click();
      PumpFor(100);
      EXPECT_EQ(watcher.Seen().size(), 1u) << c.what << ": Transfer OK!";
    }
    const std::string fromWindow = sign.WaitForBytes(1, 2000);
    ASSERT_GT(fromWindow.size(), 60u) << c.what;

    sign.StartRecording();
    EXPECT_EQ(RunKorvelsend("--port COM1 " + std::string(c.arguments)), kExitOk) << c.what;
    EXPECT_EQ(Printable(sign.WaitForBytes(fromWindow.size())), Printable(fromWindow)) << c.what;
  }
  form.ClockTick.SetEnabled(true);
}

}  // namespace
}  // namespace korvelsend
