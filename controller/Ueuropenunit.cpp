#include "Ueuropenunit.h"

#include <cstdio>

#include "Unit1.h"

using namespace forms;

RECT HighlightRect = {0, 0, 0, 0};

namespace {

const int kCellWidth = 57;
const int kCellHeight = 23;
const int kLastCode = 0x40;

// The frame is drawn in exclusive-or: drawing the same rectangle again takes it away.
void DrawFrame(HDC picture, const RECT& frame) {
  HPEN pen = CreatePen(PS_DASHDOT, 1, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(picture, pen);
  HGDIOBJ oldBrush = SelectObject(picture, GetStockObject(HOLLOW_BRUSH));
  const int oldMode = SetROP2(picture, R2_XORPEN);
  Rectangle(picture, frame.left, frame.top, frame.right, frame.bottom);
  SetROP2(picture, oldMode);
  SelectObject(picture, oldBrush);
  SelectObject(picture, oldPen);
  DeleteObject(pen);
}

}  // namespace

TuEuropeanCharForm::TuEuropeanCharForm()
    : Form("uEuropeanCharForm", FormParams::Outer("TuEuropeanCharForm", "European Char Form", 609, 267)),
      CharMapPanel(*this, "Panel1", {3, 1, 593, 192}),
      CharMap(CharMapPanel, "Image1", {3, 4, 582, 177}, "CHARMAP", ImageFit::TopLeft),
      ChosenCode(*this, "Label1", 118, 201, ""),
      Insert(*this, "Insert", {191, 202, 75, 25}, "Insert"),
      Cancel(*this, "Cancel", {383, 200, 75, 25}, "Cancel") {
  FontSpec labelFont = Font();
  labelFont.color = RGB(255, 0, 0);
  labelFont.bold = true;
  labelFont.height = 16;
  ChosenCode.SetFont(labelFont);
  CharMap.OnMouseUp = [this](MouseButton b, ShiftState s, int x, int y) { CharMapMouseUp(b, s, x, y); };
  Insert.OnClick = [this] { InsertClick(); };
  Cancel.OnClick = [this] { CancelClick(); };
}

// Any button chooses the cell under the pointer. The column is not bounded: right of the
// last grid line the next row's first code is chosen.
void TuEuropeanCharForm::CharMapMouseUp(MouseButton, ShiftState, int x, int y) {
  const int column = x / kCellWidth;
  const int row = y / kCellHeight;
  const int code = column + 10 * row;
  if ((x > 284 && y >= 140 && y < 160) || y > 160) return;  // the empty cells, the strip below
  // The empty cells of the last row also start at y = 138 and end at y = 160: no code
  // beyond the last character may ever be chosen.
  if (code > kLastCode) return;

  const RECT frame = {kCellWidth * column + 1, kCellHeight * row + 1, kCellWidth * column + 56,
                      kCellHeight * row + 22};
  CharMap.DrawOnPicture([&](HDC picture) {
    if (!IsRectEmpty(&HighlightRect)) DrawFrame(picture, HighlightRect);
    DrawFrame(picture, frame);
  });
  HighlightRect = frame;

  char label[16];
  std::snprintf(label, sizeof label, "U%02X", code);
  ChosenCode.SetCaption(label);
}

void TuEuropeanCharForm::InsertClick() {
  if (!MainWindow) return;
  MainWindow->SetSelRed();
  MainWindow->MessageEditor.ReplaceSelection("<" + ChosenCode.Text() + ">");
  MainWindow->SetSelBlackBold();
}

void TuEuropeanCharForm::CancelClick() { Close(); }
