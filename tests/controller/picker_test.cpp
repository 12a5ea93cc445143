// The European character picker on the real window: which click chooses what, the frame on
// the picture, and what Insert puts into the message editor.
#include <gtest/gtest.h>

#include <richedit.h>

#include <memory>
#include <string>

#include "korvel_windows.h"

namespace {

using testing_support::MainWindow;
using testing_support::Windows;
using testing_support::PumpFor;

// HighlightRect is global and shared by every picker, so each test resets it to this empty
// rectangle.
const RECT kNoFrame = {0, 0, 0, 0};

// SendMessageA runs the picker's handler before returning, so its results can be read at once. x
// and y are client coordinates of CharMap.
void Release(TuEuropeanCharForm& picker, UINT message, int x, int y) {
  SendMessageA(picker.CharMap.Handle(), message, 0, MAKELPARAM(x, y));
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(PickerTest, ClicksChooseCellsAndMoveTheFrame) {
  MainWindow();
  HighlightRect = kNoFrame;  // a fresh picker starts without a frame
  TuEuropeanCharForm picker;
  // The pixel at the first cell's frame corner, taken before any frame is drawn.
  const COLORREF cornerInk = picker.CharMap.PictureColor(1, 1);

  const struct {
    const char* what;
    UINT message;
    int x, y;
    const char* label;
    RECT frame;
  } cases[] = {
      {"first cell", WM_LBUTTONUP, 10, 10, "U00", {1, 1, 56, 22}},
      {"U1F", WM_LBUTTONUP, 67, 74, "U1F", {58, 70, 113, 91}},
      {"U40", WM_LBUTTONUP, 238, 148, "U40", {229, 139, 284, 160}},
      {"empty cell right of U40", WM_LBUTTONUP, 300, 150, "U40", {229, 139, 284, 160}},
      {"top edge of the empty cells", WM_LBUTTONUP, 400, 139, "U40", {229, 139, 284, 160}},
      {"bottom line of the empty cells", WM_LBUTTONUP, 300, 160, "U40", {229, 139, 284, 160}},
      {"below the grid", WM_LBUTTONUP, 100, 165, "U40", {229, 139, 284, 160}},
      {"right of the last grid line", WM_LBUTTONUP, 575, 10, "U0A", {571, 1, 626, 22}},
      {"right button", WM_RBUTTONUP, 124, 10, "U02", {115, 1, 170, 22}},
      {"middle button", WM_MBUTTONUP, 181, 33, "U0D", {172, 24, 227, 45}},
  };
  // The cases run in order on one picker. Clicks on empty cells, on the edges of the empty cells
  // or below the grid keep the previous choice and frame.
  for (const auto& c : cases) {
    Release(picker, c.message, c.x, c.y);
    EXPECT_EQ(picker.ChosenCode.Text(), c.label) << c.what;
    EXPECT_TRUE(SameRect(HighlightRect, c.frame))
        << c.what << ": " << HighlightRect.left << "," << HighlightRect.top << "," << HighlightRect.right << ","
        << HighlightRect.bottom;
  }

  // The frame is drawn in exclusive-or: the old one goes, the new one shows, twice is shown.
  HighlightRect = kNoFrame;
  TuEuropeanCharForm second;
  // A second picker's picture carries no frame yet, so this is the unframed colour at U1F's
  // corner.
  const COLORREF blank = second.CharMap.PictureColor(58, 70);
  Release(second, WM_LBUTTONUP, 10, 10);
  EXPECT_NE(second.CharMap.PictureColor(1, 1), cornerInk) << "frame drawn on the first cell";
  Release(second, WM_LBUTTONUP, 67, 74);
  // Drawing over the old frame in exclusive-or restores the pixel to its earlier ink.
  EXPECT_EQ(second.CharMap.PictureColor(1, 1), cornerInk) << "old frame removed";
  EXPECT_NE(second.CharMap.PictureColor(58, 70), blank) << "new frame drawn";
  Release(second, WM_LBUTTONUP, 67, 74);
  EXPECT_NE(second.CharMap.PictureColor(58, 70), blank) << "same cell twice: frame still shown";
  HighlightRect = kNoFrame;
}

class PickerInsertTest : public ::testing::Test {
 protected:
  // Each test gets a fresh picker aimed at the shared main window, so Insert writes into the
  // shared editor, which starts empty.
  void SetUp() override {
    form = &MainWindow();
    HighlightRect = kNoFrame;
    picker = std::make_unique<TuEuropeanCharForm>();
    picker->MainWindow = form;
    form->MessageEditor.SetText("");
  }
  void TearDown() override {
    picker.reset();
    HighlightRect = kNoFrame;
    form->MessageEditor.SetText("");
  }
  // Leaves the range selected after reading its colour.
  COLORREF ColorOfRange(int from, int to) {
    SendMessageA(form->MessageEditor.Handle(), EM_SETSEL, from, to);
    return form->MessageEditor.SelColor();
  }

  TForm1* form = nullptr;
  std::unique_ptr<TuEuropeanCharForm> picker;
};

TEST_F(PickerInsertTest, InsertPutsTheRedMarkerAtTheCaretAndTypingStaysBlack) {
  form->MessageEditor.SetText("AB");
  SendMessageA(form->MessageEditor.Handle(), EM_SETSEL, 1, 1);
  // The caret sits between A and B. The five characters "<U1F>" go in at 1 and fill positions 1 to
  // 6, which must be red while "A" stays black.
  Release(*picker, WM_LBUTTONUP, 67, 74);
  picker->Insert.Click();
  EXPECT_EQ(form->MessageEditor.Text(), "A<U1F>B");
  EXPECT_EQ(ColorOfRange(1, 6), RGB(255, 0, 0));
  EXPECT_EQ(ColorOfRange(0, 1), RGB(0, 0, 0));

  // What is typed after the marker is black and bold again.
  SendMessageA(form->MessageEditor.Handle(), EM_SETSEL, 6, 6);
  // The second marker goes in right after the first, at 6. SetSelBlackBold then sets what is typed
  // next.
  picker->Insert.Click();
  form->SetSelBlackBold();
  EXPECT_EQ(form->MessageEditor.SelColor(), RGB(0, 0, 0));
  EXPECT_TRUE(form->MessageEditor.SelBold());
  EXPECT_EQ(form->MessageEditor.Text(), "A<U1F><U1F>B");
}

// SetSelRed changes the colour and nothing else: bold text stays bold, plain text plain.
TEST_F(PickerInsertTest, RedChangesOnlyTheColour) {
  for (const bool bold : {true, false}) {
    form->MessageEditor.SetText("ABCD");
    SendMessageA(form->MessageEditor.Handle(), EM_SETSEL, 1, 3);
    // "BC" is made black, bold or plain, before turning red.
    form->MessageEditor.SetSelAttributes(RGB(0, 0, 0), bold);
    form->SetSelRed();
    EXPECT_EQ(form->MessageEditor.SelColor(), RGB(255, 0, 0)) << bold;
    EXPECT_EQ(form->MessageEditor.SelBold(), bold);
  }
}

TEST_F(PickerInsertTest, InsertReplacesTheSelection) {
  form->MessageEditor.SetText("XYZ");
  Release(*picker, WM_LBUTTONUP, 238, 148);  // U40
  // Selects "Y" (1 to 2), which the marker replaces.
  SendMessageA(form->MessageEditor.Handle(), EM_SETSEL, 1, 2);
  picker->Insert.Click();
  EXPECT_EQ(form->MessageEditor.Text(), "X<U40>Z");
}

TEST_F(PickerInsertTest, InsertBeforeAnyChoiceInsertsEmptyBrackets) {
  // With no cell chosen the code is empty, so the two red brackets cover positions 0 to 2.
  picker->Insert.Click();
  EXPECT_EQ(form->MessageEditor.Text(), "<>");
  EXPECT_EQ(ColorOfRange(0, 2), RGB(255, 0, 0));
}

TEST(PickerWindowTest, MenuShowsItModelessAndCancelHidesIt) {
  TForm1& form = MainWindow();
  const auto& europeanItem = *form.MenuBar.Items()[1]->Items()[0];
  forms::MenuItem::ClickById(europeanItem.Id());
  PumpFor(50);
  EXPECT_TRUE(Windows().europeanChar.Visible());
  // The main window staying enabled shows the picker is not modal.
  EXPECT_TRUE(form.Enabled()) << "modeless: the main window stays usable";
  EXPECT_EQ(Windows().europeanChar.Text(), "European Char Form");
  // Cancel only hides the picker. The main window is then shown again for later tests.
  Windows().europeanChar.Cancel.Click();
  EXPECT_FALSE(Windows().europeanChar.Visible());
  form.Show();
  PumpFor(50);
}

}  // namespace
