/*
 * Builds and wires the main window. The constructor lays out three stacked bands (sign ID, sign
 * message, and date and time) above the Transfer button and status bar. It then sets fonts, builds
 * the menus, connects each handler to its TForm1 method, and calls FormCreate last, which fills
 * the lists and selects the PC's year, date and time zone. The other windows are reached through
 * pointers the program entry sets, and each opener here checks its pointer first. Each activation
 * reloads the PC time and starts the clock timer.
 */
#include "Unit1.h"

#include <shellapi.h>

#include <cstdio>

#include "pc_time_win32.h"
#include "time_zones.h"

using namespace forms;

namespace {

const COLORREF kPaleYellow = RGB(240, 238, 180);
const COLORREF kMaroon = RGB(128, 0, 0);
const COLORREF kNavy = RGB(0, 0, 128);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kMagenta = RGB(255, 0, 255);

// Both helpers take the font by value and return the changed copy, so the form's Font() they are
// given stays as it was.
FontSpec WithColor(FontSpec font, COLORREF color) {
  font.color = color;
  return font;
}

FontSpec Bold(FontSpec font) {
  font.bold = true;
  return font;
}

// Twelve names; the month lists put an empty entry before them, so item index 1 is January and
// index 0 means no month is chosen.
const char* const kMonthNames[12] = {"Jan.", "Feb.", "Mar.", "Apr.", "May",   "Jun.",
                                     "Jul.", "Aug.", "Sept.", "Oct.", "Nov.", "Dec"};

// Bands from the top: a 9-pixel bevel, SignIDPanel (41), SignMessageGroup (143), DateAndTimeGroup (192).
const int kSignIDPanelTop = 9;
// Each band starts where the one above ends: 9 + 41 = 50 for the message group, 50 + 143 = 193 for
// date and time, and 193 + 192 = 385 as the bottom, so the Transfer button sits at 405.
const int kSignMessageTop = kSignIDPanelTop + 41;
const int kDateAndTimeTop = kSignMessageTop + 143;
const int kBandsBottom = kDateAndTimeTop + 192;

}  // namespace

TForm1::TForm1()
    : Form("Form1", [] {
        FormParams params = FormParams::Client("TForm1", "Chronel", 714, 465);  // the menu goes above
        // Key preview lets FormKeyDown and FormKeyPress see keystrokes aimed at child controls,
        // which the Ctrl+F9 shortcut and the Enter filter depend on.
        params.keyPreview = true;
        return params;
      }()),
      TopBevel(*this, "Bevel1", {0, 0, 714, 9}),
      SignIDPanel(*this, "Panel1", {0, kSignIDPanelTop, 714, 41}),
      SignIDLabel(SignIDPanel, "Label1", 16, 14, " Time Sign ID: "),
      SignID(SignIDPanel, "ComboBox1", 112, 10, 64),

      SignMessageGroup(*this, "GroupBox1", {0, kSignMessageTop, 714, 143}, " Sign Message "),
      MessagesLabel(SignMessageGroup, "Label2", 16, 26, "Messages:"),
      MessageEditor(SignMessageGroup, "RichEdit1", {80, 22, 236, 87}),
      MoveSpeedLabel(SignMessageGroup, "Label3", 356, 26, "Move Speed:"),
      MoveSpeed(SignMessageGroup, "TrackBar1", {428, 20, 220, 34}, 0, 4, 2),
      SlowLabel(SignMessageGroup, "Label4", 432, 58, "Slow"),
      FastLabel(SignMessageGroup, "Label5", 620, 58, "Fast"),
      ShortMessageNote(SignMessageGroup, "Label6", 80, 118,
                       "Note: If char number is less than 9,  the chars are fixed to display."),
      SendProgress(SignMessageGroup, "ProgressBar1", {356, 90, 150, 16}),

      DateAndTimeGroup(*this, "GroupBox2", {0, kDateAndTimeTop, 714, 192}, " Date and Time "),
      LocalDateTimeGroup(DateAndTimeGroup, "GroupBox3", {8, 18, 250, 164}, " Local Date and Time "),
      DateLabel(LocalDateTimeGroup, "Label7", 16, 34, "Date:"),
      LocalDate(LocalDateTimeGroup, "DateTimePicker1", {96, 30, 130, 21}),
      TimeLabel(LocalDateTimeGroup, "Label8", 16, 74, "Time:"),
      LocalTime(LocalDateTimeGroup, "MaskEdit1", {96, 70, 80, 21}, "!90:00:00;1; "),
      TimeFormatLabel(LocalDateTimeGroup, "Label9", 16, 114, "Time Format:"),
      TimeFormat(LocalDateTimeGroup, "ComboBox2", 96, 110, 100),
      ClockStep(LocalDateTimeGroup, "DateTimeOK", {184, 70, 42, 21}, "Set "),

      TimeZoneGroup(DateAndTimeGroup, "GroupBox4", {266, 18, 440, 164}, "  Set Time Zone and Daylight Saving Time  "),
      CountryRegionLabel(TimeZoneGroup, "Label10", 12, 30, "Country/Region:"),
      TimeZone(TimeZoneGroup, "ComboBox12", 108, 26, 320),
      YearLabel(TimeZoneGroup, "Label11", 104, 64, "Year"),
      MonthLabel(TimeZoneGroup, "Label12", 184, 64, "Month"),
      DayLabel(TimeZoneGroup, "Label13", 264, 64, "Day"),
      HourLabel(TimeZoneGroup, "Label14", 344, 64, "Hour"),
      DstStartLabel(TimeZoneGroup, "Label15", 12, 88, "DST Start:"),
      DstStartYear(TimeZoneGroup, "ComboBox20", 100, 84, 72),
      DstStartMonth(TimeZoneGroup, "ComboBox15", 180, 84, 72),
      DstStartDay(TimeZoneGroup, "ComboBox16", 260, 84, 72),
      DstStartHour(TimeZoneGroup, "CSpinEdit1", {340, 84, 56, 21}, 0, 23),
      DstEndLabel(TimeZoneGroup, "Label16", 12, 124, "DST End:"),
      DstEndYear(TimeZoneGroup, "ComboBox21", 100, 120, 72),
      DstEndMonth(TimeZoneGroup, "ComboBox17", 180, 120, 72),
      DstEndDay(TimeZoneGroup, "ComboBox18", 260, 120, 72),
      DstEndHour(TimeZoneGroup, "CSpinEdit2", {340, 120, 56, 21}, 0, 23),
      TimeZoneStep(TimeZoneGroup, "Button5", {404, 120, 30, 21}, "Set"),

      TransferButton(*this, "Button1", {(714 - 107) / 2, kBandsBottom + 20, 107, 28}, "Transfer"),
      StatusLine(*this, "StatusBar1", {190, 190, 50}),
      ClockTick("Timer1", 1000),
      MenuImages("MENUIMAGES", kMagenta),
      MenuBar(MenuImages) {
  SignIDLabel.SetFont(Bold(Font()));
  // The group's font is coloured before the loop below copies it, so the labels inside come out
  // maroon too; the date and time band does the same in navy.
  SignMessageGroup.SetFont(WithColor(Font(), kMaroon));
  for (Label* label : {&MessagesLabel, &MoveSpeedLabel, &SlowLabel, &FastLabel, &ShortMessageNote})
    label->SetFont(SignMessageGroup.Font());
  DateAndTimeGroup.SetFont(WithColor(Font(), kNavy));
  // The element type is spelled out because the list mixes group boxes and labels, whose pointer
  // types could not be deduced as one.
  for (Window* inside : std::initializer_list<Window*>{&LocalDateTimeGroup, &TimeZoneGroup, &DateLabel, &TimeLabel,
                                                       &TimeFormatLabel, &CountryRegionLabel, &YearLabel, &MonthLabel,
                                                       &DayLabel, &HourLabel, &DstStartLabel, &DstEndLabel}) {
    inside->SetFont(DateAndTimeGroup.Font());
  }
  // Built from a default FontSpec rather than the form's font: a fixed-pitch bold face with the
  // GB2312 character set for the message text.
  FontSpec editorFont;
  editorFont.name = "MingLiU";
  editorFont.charset = GB2312_CHARSET;
  editorFont.height = 19;
  editorFont.fixedPitch = true;
  editorFont.bold = true;
  MessageEditor.SetFont(editorFont);
  MessageEditor.SetPopupMenu(&EditorMenu);
  LocalTime.SetFont(Bold(Font()));
  // The mask shows only its separators until FormActivate writes the PC's time, which the clock
  // timer then advances.
  LocalTime.SetText("  :  :  ");
  TransferButton.SetFont(Bold(Font()));
  ClockStep.SetVisible(false);
  TimeZoneStep.SetVisible(false);

  // FormCreate runs last, once every control, menu and handler exists.
  BuildMenus();
  ConnectHandlers();
  SetActiveControl(MessageEditor);
  FormCreate();
}

void TForm1::ConnectHandlers() {
  OnActivate = [this] { FormActivate(); };
  OnKeyDown = [this](WORD& key, ShiftState shift) { FormKeyDown(key, shift); };
  OnKeyPress = [this](char& key) { FormKeyPress(key); };
  // Redrawing panel 2 resizes the progress bar that FormCreate moved into it.
  StatusLine.OnDrawPanel = [this](int panel, const RECT& rect) { StatusLineDrawPanel(panel, rect); };

  MessageEditor.OnKeyPress = [this](char& key) { MessageEditorKeyPress(key); };
  MessageEditor.OnChange = [this] { MessageEditorChange(); };
  TransferButton.OnClick = [this] { TransferButtonClick(); };

  ClockTick.OnTimer = [this] { ClockTickTimer(); };
  LocalTime.OnKeyUp = [this](WORD& key, ShiftState shift) { LocalTimeKeyUp(key, shift); };
  LocalTime.OnMouseDown = [this](MouseButton b, ShiftState s, int x, int y) { LocalTimeMouseDown(b, s, x, y); };
  LocalTime.OnMouseUp = [this](MouseButton b, ShiftState s, int x, int y) { LocalTimeMouseUp(b, s, x, y); };
  LocalDate.OnDropDown = [this] { LocalDateDropDown(); };

  DstStartMonth.OnChange = [this] { DstStartMonthChange(); };
  DstEndMonth.OnChange = [this] { DstEndMonthChange(); };
  TimeZone.OnChange = [this] { TimeZoneChange(); };
  DstStartYear.OnChange = [this] { DstStartYearChange(); };
  DstEndYear.OnChange = [this] { DstEndYearChange(); };
}

void TForm1::BuildMenus() {
  MenuItem& setCom = MenuBar.Add("SetCom1", "Set Com            ", 2);
  setCom.OnMeasureItem = [](HDC, int&, int&) {};  // SetComMeasureItem keeps the proposed size
  setCom.Add("SetCom2", "Set Com...").OnClick = [this] { SetComClick(); };

  MenuItem& european = MenuBar.Add("EuropeanChar2", "European Char            ", 1);
  european.OnMeasureItem = [](HDC, int&, int&) {};  // EuropeanCharMeasureItem
  european.Add("EuropeanChar3", "European Char").OnClick = [this] { EuropeanCharClick(); };

  MenuItem& help = MenuBar.Add("Help1", "Help         ", 0);
  help.OnMeasureItem = [](HDC, int&, int&) {};  // HelpMeasureItem
  help.Add("ReadMe1", "Read Me").OnClick = [this] { ReadMeClick(); };
  help.Add("About1", "About...").OnClick = [this] { AboutClick(); };
  SetMenu(MenuBar);

  // This popup is the one the message editor was given in the constructor.
  EditorMenu.Add("Cut1", "Cut").OnClick = [this] { CutClick(); };
  EditorMenu.Add("Copy1", "Copy").OnClick = [this] { CopyClick(); };
  EditorMenu.Add("Paste1", "Paste").OnClick = [this] { PasteClick(); };
}

void TForm1::FormCreate() {
  // The progress bar lives on status panel 2, drawn there by StatusLineDrawPanel.
  StatusLine.SetPanelOwnerDrawn(2);
  SendProgress.MoveInto(StatusLine);
  SendProgress.SetBarColor(kBlue);

  Application::Instance().SetHintPause(300);
  SignIDPanel.SetColor(kPaleYellow);
  SignIDPanel.SetBevels(Bevel::None, Bevel::None);
  // Default text is black and bold, the same attributes SetSelBlackBold restores while typing.
  MessageEditor.SetDefAttributes(RGB(0, 0, 0), true);

  // Sign numbers 1 to 6 as two hex digits, "01" to "06"; item index 0 is sign 1, which
  // ClockStepShown rebuilds as index + 1.
  for (int sign = 1; sign <= 6; ++sign) {
    char item[8];
    std::snprintf(item, sizeof item, "%02X", sign);
    SignID.Add(item);
  }
  SignID.SetItemIndex(0);
  // The order matters: ClockStepShown takes index 1 as the 12-hour format.
  TimeFormat.Add("24 Hour");
  TimeFormat.Add("12 Hour");
  TimeFormat.SetItemIndex(0);

  FillDateAndZoneLists();
}

void TForm1::FillDateAndZoneLists() {
  SYSTEMTIME today;
  GetLocalTime(&today);

  for (ComboBox* years : {&DstStartYear, &DstEndYear}) {
    // Item index is year - 2000, e.g. 2024 at index 24.
    for (int year = 2000; year <= 2099; ++year) years->Add(std::to_string(year));
    // A PC year outside the list leaves it without a selection.
    years->SetItemIndex(today.wYear >= 2000 && today.wYear <= 2099 ? today.wYear - 2000 : -1);
  }
  for (ComboBox* months : {&DstStartMonth, &DstEndMonth}) {
    // Index 0 is the empty entry, so a month's index is its number and 0 means no month.
    months->Add("");
    for (const char* name : kMonthNames) months->Add(name);
    months->SetItemIndex(0);
  }
  for (ComboBox* days : {&DstStartDay, &DstEndDay}) {
    // As with months, a day's index equals its number, and index 0 leaves the day unset.
    days->Add("");
    for (int day = 1; day <= 31; ++day) days->Add(std::to_string(day));
    days->SetItemIndex(0);
  }
  LocalDate.SetDate(today);

  for (const char* zone : korvel::ZoneNames) TimeZone.Add(zone);
  // The zone shown first is the one ZoneIndexForBias matches to the PC's standard-time bias.
  TimeZone.SetItemIndex(korvel::ZoneIndexForBias(korvel::PcStandardBias()));
}

// Every activation within the program shows the PC's time again and keeps the clock running.
void TForm1::FormActivate() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
  LocalTime.SetText(time);
  ClockTick.SetEnabled(true);
}

void TForm1::FormKeyDown(WORD& key, ShiftState shift) {
  // Ctrl+F9 shows the sign-ID window without blocking the main window; nothing happens until the
  // program entry has set the pointer.
  if (key == VK_F9 && shift.ctrl && SetIDWindow) SetIDWindow->Show();
}

// No control of the main window ever gets Enter: the message is one line.
void TForm1::FormKeyPress(char& key) {
  if (key == '\r') key = 0;
}

void TForm1::StatusLineDrawPanel(int panel, const RECT& rect) {
  if (panel != 2) return;
  // The bar fills the panel except for 15 pixels at its right; e.g. a panel 100 wide holds an
  // 85-pixel bar.
  SendProgress.SetBounds(Bounds{rect.left, rect.top, rect.right - rect.left - 15, rect.bottom - rect.top});
}

void TForm1::SetComClick() {
  // The port settings are modal; the character picker below is shown without blocking, so markers
  // can be inserted while editing.
  if (SetComWindow) SetComWindow->ShowModal();
}

void TForm1::EuropeanCharClick() {
  if (EuropeanCharWindow) EuropeanCharWindow->Show();
}

void TForm1::ReadMeClick() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  // Cutting after the last separator keeps the folder, e.g. dir\app.exe gives dir\; with no
  // separator, npos + 1 is 0 and the folder is empty.
  folder.erase(folder.find_last_of("\\/") + 1);
  const std::string manual = folder + "chronelmanual.txt";
  // A missing manual is the shell's business.
  ShellExecuteA(Handle(), "open", manual.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
}

void TForm1::AboutClick() {
  // Modal, like the port settings; nothing opens until the pointer is set.
  if (AboutWindow) AboutWindow->ShowModal();
}

void TForm1::CutClick() { MessageEditor.CutToClipboard(); }
void TForm1::CopyClick() { MessageEditor.CopyToClipboard(); }
void TForm1::PasteClick() { MessageEditor.PasteFromClipboard(); }
