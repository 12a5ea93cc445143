// The main window "Chronel": sign number, message editor and speed, local date and time,
// time zone and daylight saving, Transfer, and the status bar.
#pragma once

#include <string>

#include "clock_step.h"

#include "application.h"
#include "button.h"
#include "combo_box.h"
#include "date_time_picker.h"
#include "form.h"
#include "group_box.h"
#include "label.h"
#include "main_menu.h"
#include "mask_edit.h"
#include "message_pace.h"
#include "panel.h"
#include "progress_bar.h"
#include "rich_edit.h"
#include "spin_edit.h"
#include "status_bar.h"
#include "timer.h"
#include "track_bar.h"
#include "Usetcom.h"

class TForm1 : public forms::Form {
 public:
  TForm1();

  // The windows the main window opens; set by the program entry as they are created.
  TSetCom* SetComWindow = nullptr;
  forms::Form* AboutWindow = nullptr;
  forms::Form* SetIDWindow = nullptr;
  forms::Form* EuropeanCharWindow = nullptr;

  forms::BevelLine TopBevel;
  forms::Panel SignIDPanel;
  forms::Label SignIDLabel;
  forms::ComboBox SignID;

  forms::GroupBox SignMessageGroup;
  forms::Label MessagesLabel;
  forms::RichEdit MessageEditor;
  forms::Label MoveSpeedLabel;
  forms::TrackBar MoveSpeed;
  forms::Label SlowLabel;
  forms::Label FastLabel;
  forms::Label ShortMessageNote;
  forms::ProgressBar SendProgress;

  forms::GroupBox DateAndTimeGroup;
  forms::GroupBox LocalDateTimeGroup;
  forms::Label DateLabel;
  forms::DateTimePicker LocalDate;
  forms::Label TimeLabel;
  forms::MaskEdit LocalTime;
  forms::Label TimeFormatLabel;
  forms::ComboBox TimeFormat;
  // "DateTimeOK" and "Button5": never shown and never clicked; kept so that the window's
  // controls are the ones automation has always found.
  forms::Button ClockStep;

  forms::GroupBox TimeZoneGroup;
  forms::Label CountryRegionLabel;
  forms::ComboBox TimeZone;
  forms::Label YearLabel;
  forms::Label MonthLabel;
  forms::Label DayLabel;
  forms::Label HourLabel;
  forms::Label DstStartLabel;
  forms::ComboBox DstStartYear;
  forms::ComboBox DstStartMonth;
  forms::ComboBox DstStartDay;
  forms::SpinEdit DstStartHour;
  forms::Label DstEndLabel;
  forms::ComboBox DstEndYear;
  forms::ComboBox DstEndMonth;
  forms::ComboBox DstEndDay;
  forms::SpinEdit DstEndHour;
  forms::Button TimeZoneStep;

  forms::Button TransferButton;
  forms::StatusBar StatusLine;
  forms::Timer ClockTick;

  forms::ImageList MenuImages;
  forms::MainMenu MenuBar;
  forms::PopupMenu EditorMenu;

  // Running clock (see the clock handlers).
  std::string ClockHour, ClockMinute, ClockSecond;
  int ClockSelStart = 0;
  int ClockSelLength = 0;

  // Used by the character picker: what is inserted next shows red, what is typed black.
  void SetSelRed();
  void SetSelBlackBold();

  // The clock step as the window shows it now: the date and time of " Local Date and Time ",
  // the hour format, and the zone and daylight-saving rows, for the chosen sign.
  korvel::ClockStepSettings ClockStepShown() const;

 private:
  signlink::MessagePace MessagePace() const;

  // Clock (Unit1_clock.cpp)
  void ClockTickTimer();
  void LocalTimeKeyUp(WORD& key, forms::ShiftState shift);
  void LocalTimeMouseDown(forms::MouseButton button, forms::ShiftState shift, int x, int y);
  void LocalTimeMouseUp(forms::MouseButton button, forms::ShiftState shift, int x, int y);
  void LocalDateDropDown();

  // Time zone and daylight saving (Unit1_zone.cpp)
  void DstStartMonthChange();
  void DstEndMonthChange();
  void TimeZoneChange();
  void DstStartYearChange();
  void DstEndYearChange();
  void RebuildDayList(forms::ComboBox& days, const forms::ComboBox& months, const forms::ComboBox& years);

  // Message and Transfer (Unit1_transfer.cpp)
  void MessageEditorKeyPress(char& key);
  void MessageEditorChange();
  void TransferButtonClick();
  // The message, then the clock step, on one opening of the port; the answer decides.
  enum class TransferEnd { NotOpened, LineFailed, Acknowledged, NotAcknowledged };
  TransferEnd SendOnOneLine(const std::string& messageFrame);

  void BuildMenus();
  void ConnectHandlers();
  void FormCreate();
  void FormActivate();
  void FormKeyDown(WORD& key, forms::ShiftState shift);
  void FormKeyPress(char& key);
  void StatusLineDrawPanel(int panel, const RECT& rect);
  void FillDateAndZoneLists();

  void SetComClick();
  void EuropeanCharClick();
  void ReadMeClick();
  void AboutClick();
  void CutClick();
  void CopyClick();
  void PasteClick();
};
