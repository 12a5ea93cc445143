// A date picker (date only, short date format) with a drop-down calendar.
#pragma once

#include <functional>

#include "control.h"

namespace forms {

class DateTimePicker : public Control {
 public:
  DateTimePicker(Window& parent, std::string name, const Bounds& bounds);
  SYSTEMTIME Date() const;
  void SetDate(const SYSTEMTIME& date);
  HWND MonthCalendar() const;  // the drop-down calendar while it is open, else nullptr

  std::function<void()> OnDropDown;

 protected:
  bool HandleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace forms
