// The main window as the program entry creates it: start order, layout, keys, menus.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/dialog_watcher.h"
#include "korvel_windows.h"
#include "time_zones.h"

namespace {

using testing_support::MainWindow;
using testing_support::Windows;
using testing_support::PressKey;
using testing_support::PumpFor;
using testing_support::TypeText;

// Reads items 0 to Count()-1 in order, so an empty list gives an empty vector.
std::vector<std::string> ItemsOf(const forms::ComboBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.Item(i));
  return items;
}

TEST(KorvelStartTest, WindowsAreCreatedInOrderAndOnlyTheMainOneShows) {
  // Called first so the windows exist whichever test runs first. The expected names assume Forms()
  // lists the windows in their creation order.
  MainWindow();
  std::vector<std::string> names;
  for (const auto& form : forms::Application::Instance().Forms()) names.push_back(form->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Form1", "SetCom", "AboutBox", "SetID", "uEuropeanCharForm"}));
  EXPECT_TRUE(MainWindow().Visible());
  // Starts at 1 to skip Form1, whose visibility is checked above.
  for (std::size_t i = 1; i < names.size(); ++i) EXPECT_FALSE(forms::Application::Instance().Forms()[i]->Visible());
}

TEST(MainWindowTest, FrameAndBands) {
  TForm1& form = MainWindow();
  char className[32] = "";
  GetClassNameA(form.Handle(), className, sizeof className);
  EXPECT_STREQ(className, "TForm1");
  EXPECT_EQ(form.Text(), "Chronel");
  RECT client;
  GetClientRect(form.Handle(), &client);
  // GetClientRect measures the area inside the frame, caption and menu.
  EXPECT_EQ(client.right, 714);
  EXPECT_EQ(client.bottom, 465);

  // Bands stacked from the top.
  EXPECT_EQ(form.SignIDPanel.GetBounds().top, 9);
  EXPECT_EQ(form.SignIDPanel.GetBounds().height, 41);
  // The bands touch: 9+41 is 50, 50+143 is 193, and 193+192 is 385, which is the lowest top the
  // Transfer button may have.
  EXPECT_EQ(form.SignMessageGroup.GetBounds().top, 50);
  EXPECT_EQ(form.SignMessageGroup.GetBounds().height, 143);
  EXPECT_EQ(form.DateAndTimeGroup.GetBounds().top, 193);
  EXPECT_EQ(form.DateAndTimeGroup.GetBounds().height, 192);
  EXPECT_EQ(form.SignIDPanel.Color(), RGB(240, 238, 180));
  EXPECT_EQ(form.SignMessageGroup.Font().color, RGB(128, 0, 0));
  EXPECT_EQ(form.DateAndTimeGroup.Font().color, RGB(0, 0, 128));
  EXPECT_EQ(form.Font().name, "MS Sans Serif");
  EXPECT_EQ(form.Font().height, 11);

  const forms::Bounds transfer = form.TransferButton.GetBounds();
  EXPECT_EQ(transfer.width, 107);
  EXPECT_EQ(transfer.height, 28);
  // Centre within one pixel of half the client width. With width 107 the centre is left+53, so
  // left 304 gives 357, the midpoint of 714.
  EXPECT_LE(std::abs(transfer.left + transfer.width / 2 - 714 / 2), 1);
  EXPECT_GE(transfer.top, 385);
  EXPECT_TRUE(form.TransferButton.Font().bold);
  EXPECT_EQ(form.MessageEditor.GetBounds().width, 236);
  EXPECT_EQ(form.MessageEditor.GetBounds().height, 87);
}

TEST(MainWindowTest, CaptionsWithTheirBlanks) {
  TForm1& form = MainWindow();
  const struct {
    const forms::Window& control;
    const char* caption;
  } cases[] = {
      {form.SignIDLabel, " Time Sign ID: "},
      {form.SignMessageGroup, " Sign Message "},
      {form.MessagesLabel, "Messages:"},
      {form.MoveSpeedLabel, "Move Speed:"},
      {form.SlowLabel, "Slow"},
      {form.FastLabel, "Fast"},
      {form.ShortMessageNote, "Note: If char number is less than 9,  the chars are fixed to display."},
      {form.DateAndTimeGroup, " Date and Time "},
      {form.LocalDateTimeGroup, " Local Date and Time "},
      {form.DateLabel, "Date:"},
      {form.TimeLabel, "Time:"},
      {form.TimeFormatLabel, "Time Format:"},
      {form.TimeZoneGroup, "  Set Time Zone and Daylight Saving Time  "},
      {form.CountryRegionLabel, "Country/Region:"},
      {form.YearLabel, "Year"},
      {form.MonthLabel, "Month"},
      {form.DayLabel, "Day"},
      {form.HourLabel, "Hour"},
      {form.DstStartLabel, "DST Start:"},
      {form.DstEndLabel, "DST End:"},
      {form.TransferButton, "Transfer"},
      {form.ClockStep, "Set "},
      {form.TimeZoneStep, "Set"},
  };
  // Text is compared exactly, so leading and trailing blanks and the double space in the note all
  // count.
  for (const auto& c : cases) EXPECT_EQ(c.control.Text(), c.caption) << c.control.Name();
  // These two have captions but start hidden.
  EXPECT_FALSE(form.ClockStep.Visible());
  EXPECT_FALSE(form.TimeZoneStep.Visible());
}

TEST(MainWindowTest, ListsAndPresets) {
  MainWindow();
  // MainWindow() runs first so the shared windows exist. The fresh TForm1 still holds its
  // constructed presets, which other tests may have changed on the shared main window.
  TForm1 form;  // as created, before other tests have used the lists
  EXPECT_EQ(ItemsOf(form.SignID), (std::vector<std::string>{"01", "02", "03", "04", "05", "06"}));
  EXPECT_EQ(form.SignID.ItemIndex(), 0);
  EXPECT_EQ(ItemsOf(form.TimeFormat), (std::vector<std::string>{"24 Hour", "12 Hour"}));
  EXPECT_EQ(form.TimeFormat.ItemIndex(), 0);
  EXPECT_EQ(form.MoveSpeed.Min(), 0);
  EXPECT_EQ(form.MoveSpeed.Max(), 4);
  EXPECT_EQ(form.MoveSpeed.Position(), 2);

  SYSTEMTIME today;
  GetLocalTime(&today);
  for (const forms::ComboBox* years : {&form.DstStartYear, &form.DstEndYear}) {
    // Checking the count before indexing 0 and 99 keeps Item() inside the list.
    ASSERT_EQ(years->Count(), 100) << years->Name();
    EXPECT_EQ(years->Item(0), "2000");
    EXPECT_EQ(years->Item(99), "2099");
    EXPECT_EQ(years->SelectedText(), std::to_string(today.wYear)) << years->Name();
  }
  // Item 0 is blank, meaning no month chosen. The spellings are compared exactly, "Sept." and
  // "Dec" included.
  const std::vector<std::string> months{"",     "Jan.", "Feb.", "Mar.",  "Apr.", "May", "Jun.",
                                        "Jul.", "Aug.", "Sept.", "Oct.", "Nov.", "Dec"};
  for (const forms::ComboBox* list : {&form.DstStartMonth, &form.DstEndMonth}) {
    EXPECT_EQ(ItemsOf(*list), months) << list->Name();
    EXPECT_EQ(list->ItemIndex(), 0);
  }
  for (const forms::ComboBox* days : {&form.DstStartDay, &form.DstEndDay}) {
    // 32 items: a blank and then the days 1 to 31.
    ASSERT_EQ(days->Count(), 32) << days->Name();
    EXPECT_EQ(days->Item(0), "");
    EXPECT_EQ(days->Item(1), "1");
    EXPECT_EQ(days->Item(31), "31");
    EXPECT_EQ(days->ItemIndex(), 0);
  }
  ASSERT_EQ(form.TimeZone.Count(), korvel::kZoneCount);
  EXPECT_EQ(form.TimeZone.Item(15), "(UTC)  Dublin, London, Lisbon");
  const SYSTEMTIME shown = form.LocalDate.Date();
  EXPECT_EQ(shown.wYear, today.wYear);
  EXPECT_EQ(shown.wMonth, today.wMonth);
  EXPECT_EQ(shown.wDay, today.wDay);
}

// Run with TZ set and EXPECTED_ZONE naming the item the PC's zone must preset.
TEST(MainWindowTest, ZoneListPresetFromThePcsZone) {
  TForm1& form = MainWindow();
  TIME_ZONE_INFORMATION zone;
  GetTimeZoneInformation(&zone);
  // Bias is in minutes, with UTC equal to local time plus bias. Without EXPECTED_ZONE only the
  // index is compared.
  EXPECT_EQ(form.TimeZone.ItemIndex(), korvel::ZoneIndexForBias(zone.Bias));
  if (const char* expected = std::getenv("EXPECTED_ZONE")) {
    EXPECT_EQ(form.TimeZone.SelectedText(), expected) << "PC bias " << zone.Bias;
  }
}

TEST(MainWindowTest, StatusBarPanelsAndProgressBarOnPanelTwo) {
  TForm1& form = MainWindow();
  ASSERT_EQ(form.StatusLine.PanelCount(), 3);
  int rightEdges[3] = {0, 0, 0};
  // SB_GETPARTS fills at most the three right edges asked for.
  SendMessageA(form.StatusLine.Handle(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(rightEdges));
  EXPECT_EQ(rightEdges[0], 190);
  EXPECT_EQ(rightEdges[1], 380);
  EXPECT_EQ(rightEdges[2], -1);  // the last panel reaches the right edge
  const RECT third = form.StatusLine.PanelRect(2);
  EXPECT_EQ(GetParent(form.SendProgress.Handle()), form.StatusLine.Handle());
  // The progress bar must carry no static-edge extended style.
  EXPECT_EQ(GetWindowLongA(form.SendProgress.Handle(), GWL_EXSTYLE) & WS_EX_STATICEDGE, 0);

  // Forces the status bar to repaint now; the bar's bounds are then expected to fill panel three.
  InvalidateRect(form.StatusLine.Handle(), nullptr, TRUE);
  UpdateWindow(form.StatusLine.Handle());
  PumpFor(50);
  const forms::Bounds bar = form.SendProgress.GetBounds();
  EXPECT_EQ(bar.left, third.left);
  EXPECT_EQ(bar.top, third.top);
  // The bar stops 15 pixels short of the panel's right side, so a panel 300 pixels wide gives a
  // bar 285 wide.
  EXPECT_EQ(bar.width, third.right - third.left - 15);
  EXPECT_EQ(bar.height, third.bottom - third.top);
}

TEST(MainWindowTest, MenusWithTheirBlanksAndImages) {
  TForm1& form = MainWindow();
  const auto& top = form.MenuBar.Items();
  // Asserting three entries makes the indexing of top[0] to top[2] below valid.
  ASSERT_EQ(top.size(), 3u);
  const struct {
    const char* caption;
    int image;
    std::vector<std::string> entries;
  } expected[] = {
      {"Set Com            ", 2, {"Set Com..."}},
      {"European Char            ", 1, {"European Char"}},
      {"Help         ", 0, {"Read Me", "About..."}},
  };
  // The captions' trailing blanks count, and each image index must refer to one of the three
  // images in MenuImages.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(top[i]->Caption(), expected[i].caption);
    EXPECT_EQ(top[i]->ImageIndex(), expected[i].image);
    std::vector<std::string> entries;
    for (const auto& entry : top[i]->Items()) entries.push_back(entry->Caption());
    EXPECT_EQ(entries, expected[i].entries);
  }
  EXPECT_EQ(form.MenuImages.Count(), 3);
  std::vector<std::string> popup;
  for (const auto& entry : form.EditorMenu.Items()) popup.push_back(entry->Caption());
  // The tab test depends on this order: it picks Paste as EditorMenu.Items()[2].
  EXPECT_EQ(popup, (std::vector<std::string>{"Cut", "Copy", "Paste"}));
}

TEST(MainWindowKeysTest, EnterInsertsNothingInTheEditor) {
  TForm1& form = MainWindow();
  form.MessageEditor.SetText("");
  form.MessageEditor.SetFocus();
  // TypeText posts WM_CHAR messages, and PressKey posts the Return key down and up. Any line break
  // Enter inserted would show between "AB" and "C".
  TypeText(form.MessageEditor.Handle(), "AB");
  PressKey(form.MessageEditor.Handle(), VK_RETURN);
  TypeText(form.MessageEditor.Handle(), "C");
  EXPECT_EQ(form.MessageEditor.Text(), "ABC");
  form.MessageEditor.SetText("");
}

TEST(MainWindowKeysTest, CtrlF9OpensTheSignIdWindowF9AloneDoesNot) {
  TForm1& form = MainWindow();
  form.MessageEditor.SetFocus();

  PressKey(form.MessageEditor.Handle(), VK_F9);
  EXPECT_FALSE(Windows().setId.Visible()) << "F9 alone";

  // PressKey sets Ctrl in this thread's keyboard state, so the window reads Ctrl as held when it
  // handles F9.
  PressKey(form.MessageEditor.Handle(), VK_F9, true);
  EXPECT_TRUE(Windows().setId.Visible()) << "Ctrl+F9 with the editor focused";

  // Closes the ID window and brings the main window back so later tests find it in front.
  Windows().setId.Close();
  form.Show();
  PumpFor(50);
}

// Closes the settings dialog with its close box once it shows.
void CALLBACK CloseSettingsDialog(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer is killed first so it fires only once. The id is the one SetTimer returned, since no
  // window was passed.
  KillTimer(nullptr, id);
  PostMessageA(Windows().setCom.Handle(), WM_CLOSE, 0, 0);
}

TEST(MainWindowActivationTest, ClosingTheSettingsDialogResetsTheTimeField) {
  TForm1& form = MainWindow();
  form.Show();
  PumpFor(50);
  form.LocalTime.SetText("07:07:07");
  // Armed before the click so that it fires while the settings dialog is up and closes it 300 ms
  // later.
  SetTimer(nullptr, 0, 300, CloseSettingsDialog);
  const auto& setComItem = *form.MenuBar.Items()[0]->Items()[0];
  forms::MenuItem::ClickById(setComItem.Id());
  PumpFor(100);

  EXPECT_FALSE(Windows().setCom.Visible());
  const std::string shown = form.LocalTime.Text();
  // The planted value must have been replaced by an HH:MM:SS time: eight characters with colons at
  // 2 and 5.
  EXPECT_NE(shown, "07:07:07");
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[2], ':');
  EXPECT_EQ(shown[5], ':');
}

// The PC's time now, as the time field shows it.
std::string PcTimeText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  // Zero padding keeps the width fixed, so these strings order the same way the times do.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
  return text;
}

// A message dialog is a modal box like any other: when it closes, the main window is activated
// anew and its time field shows the PC's time again.
TEST(MainWindowActivationTest, ClosingAMessageDialogResetsTheTimeField) {
  TForm1& form = MainWindow();
  form.Show();
  PumpFor(50);
  form.MessageEditor.SetText("");
  // With the tick off, only the reactivation can change the field.
  form.ClockTick.SetEnabled(false);  // the field must not move on by itself meanwhile
  form.LocalTime.SetText("07:07:07");
  const std::string before = PcTimeText();
  {
    // The watcher answers the box with &Yes. Its scope closes before the field is read.
    testing_support::DialogWatcher watcher("&Yes");
    form.TransferButton.Click();  // an empty editor: " No message to transfer! "
    PumpFor(100);
    ASSERT_EQ(watcher.Seen().size(), 1u);
  }
  const std::string after = PcTimeText();
  const std::string shown = form.LocalTime.Text();
  EXPECT_NE(shown, "07:07:07");
  // After midnight, "after" sorts below "before" and no range holds, so the bounds are skipped.
  if (before <= after) {  // not across midnight
    EXPECT_GE(shown, before);
    EXPECT_LE(shown, after);
  }
  // The reset must also start ClockTick again.
  EXPECT_TRUE(form.ClockTick.Enabled()) << "the clock runs again";
}

}  // namespace
