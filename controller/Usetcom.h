// The COM-port settings window: chooses COM1..COM8 and keeps the choice in the settings
// file beside the program (section "Sign", key "comport").
#pragma once

#include "button.h"
#include "combo_box.h"
#include "form.h"
#include "image.h"
#include "label.h"

class TSetCom : public forms::Form {
 public:
  TSetCom();

  // 1..8 for COM1..COM8; read at every port open. Any other value opens COM1.
  int PortNumber = 1;

  forms::Image Image1;
  forms::Label Label1;
  forms::ComboBox ComboBox1;
  forms::Button OK;

 private:
  void FormCreate();
  void OKClick();
  void ComboBox1KeyPress(char& key);
};
