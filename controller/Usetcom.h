// The COM-port settings window: chooses COM1..COM8 and keeps the choice in the settings
// file beside the program (section "Sign", key "comport"). The same section's key "pace",
// set by hand, chooses a fixed pause before each message byte.
#pragma once

#include "message_pace.h"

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

  // The pause before each byte of a message, read with the port number at creation: one step
  // of the system timer, the pace signs have always been fed at, unless the settings file
  // holds "pace=" with 1 to 100 (milliseconds). Any other value keeps the step.
  signlink::MessagePace MessagePace;

  forms::Image PlugPicture;
  forms::Label ComPortLabel;
  forms::ComboBox ComPort;
  forms::Button OK;

 private:
  void FormCreate();
  void OKClick();
  void ComPortKeyPress(char& key);
};
