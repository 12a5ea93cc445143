#include "About.h"

using namespace forms;

namespace {

FormParams AboutParams() {
  FormParams params;
  params.className = "TAboutBox";
  params.caption = "About";
  params.width = 260;
  params.height = 183;
  params.clientSize = true;
  params.border = BorderStyle::Dialog;
  params.font.name = "MS Sans Serif";
  params.font.height = 11;
  return params;
}

}  // namespace

TAboutBox::TAboutBox()
    : Form("AboutBox", AboutParams()),
      Panel1(*this, "Panel1", {19, 8, 209, 129}),
      ProgramIcon(Panel1, "ProgramIcon", {20, 8, 63, 55}, "ABOUTPICTURE", ImageFit::Stretch),
      Version(Panel1, "Version", 15, 76, ""),
      OKButton(*this, "OKButton", {87, 148, 75, 25}, "OK") {
  Panel1.SetBevels(Bevel::Lowered, Bevel::Raised);
  OKButton.OnClick = [this] { OKButtonClick(); };
  SetDefaultButton(&OKButton);
  SetActiveControl(OKButton);
  FormCreate();
}

void TAboutBox::FormCreate() {
  Version.SetCaption("Version 2.1 \n For new MCU software. (2008 later)\nAdd half hour offset time zone.");
}

void TAboutBox::OKButtonClick() {
  SetModalResult(mrOk);
  Close();
}
