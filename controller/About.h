// The About box: the program's picture and its version.
#pragma once

#include "button.h"
#include "form.h"
#include "image.h"
#include "label.h"
#include "panel.h"

class TAboutBox : public forms::Form {
 public:
  TAboutBox();

  forms::Panel VersionPanel;
  forms::Image ProgramIcon;
  forms::Label Version;
  forms::Button OKButton;

 private:
  void FormCreate();
  void OKButtonClick();
};
