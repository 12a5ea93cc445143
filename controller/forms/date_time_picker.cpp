/*
 * Wraps the common-controls date picker, passing dates in and out as SYSTEMTIME through DTM_
 * messages, and fires OnDropDown when the parent reflects a DTN_DROPDOWN notification.
 */
#include "date_time_picker.h"

#include <commctrl.h>

namespace forms {

DateTimePicker::DateTimePicker(Window& parent, std::string name, const Bounds& bounds)
    : Control(parent, std::move(name), bounds, {DATETIMEPICK_CLASSA, "", DTS_SHORTDATEFORMAT | WS_TABSTOP}) {}

SYSTEMTIME DateTimePicker::Date() const {
  SYSTEMTIME date = {};
  SendMessageA(Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
  return date;
}

void DateTimePicker::SetDate(const SYSTEMTIME& date) {
  // The message takes a pointer to a writable structure, so a local copy is passed; GDT_VALID
  // marks the date as set rather than empty.
  SYSTEMTIME copy = date;
  SendMessageA(Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&copy));
}

HWND DateTimePicker::MonthCalendar() const {
  return reinterpret_cast<HWND>(SendMessageA(Handle(), DTM_GETMONTHCAL, 0, 0));
}

bool DateTimePicker::HandleReflected(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == DTN_DROPDOWN) {
    Fire(OnDropDown);
    result = 0;
    return true;
  }
  return false;
}

}  // namespace forms
