// The European character picker: a picture of 65 accented letters and currency signs; a
// click chooses one, Insert puts its marker "<Uxx>" into the message editor.
#pragma once

#include "button.h"
#include "form.h"
#include "image.h"
#include "label.h"
#include "panel.h"

class TForm1;

// The cell frame drawn last on the picture; empty from program start.
extern RECT HighlightRect;

class TuEuropeanCharForm : public forms::Form {
 public:
  TuEuropeanCharForm();

  // The main window whose editor receives the markers; set by the program entry.
  TForm1* MainWindow = nullptr;

  forms::Panel CharMapPanel;
  forms::Image CharMap;
  forms::Label ChosenCode;
  forms::Button Insert;
  forms::Button Cancel;

 private:
  void CharMapMouseUp(forms::MouseButton button, forms::ShiftState shift, int x, int y);
  void InsertClick();
  void CancelClick();
};
