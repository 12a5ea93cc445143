// The service window that gives a sign a new ID from 01 to FF (Ctrl+F9 in the main window).
#pragma once

#include "button.h"
#include "combo_box.h"
#include "form.h"
#include "label.h"
#include "panel.h"

class TSetCom;

class TSetID : public forms::Form {
 public:
  TSetID();

  // Holds the port number; set by the program entry.
  TSetCom* SetComWindow = nullptr;

  forms::Panel IDPanel;
  forms::Label SignIDLabel;
  forms::ComboBox NewSignID;
  forms::Button OK;
  forms::Button Cancel;

 private:
  void FormCreate();
  void OKClick();
  void CancelClick();
  void NewSignIDKeyPress(char& key);
};
