/*
 * Builds the About dialog: a panel with lowered and raised bevels holds the stretched program
 * picture and a version label that FormCreate fills. The OK button is both default and focused,
 * and it closes the box with an OK result.
 */
#include "About.h"

#include "product_version.h"

using namespace forms;

TAboutBox::TAboutBox()
    : Form("AboutBox", FormParams::Client("TAboutBox", "About", 260, 183, BorderStyle::Dialog)),
      VersionPanel(*this, "Panel1", {19, 8, 209, 129}),
      ProgramIcon(VersionPanel, "ProgramIcon", {20, 8, 63, 55}, "ABOUTPICTURE", ImageFit::Stretch),
      Version(VersionPanel, "Version", 15, 76, ""),
      OKButton(*this, "OKButton", {87, 148, 75, 25}, "OK") {
  VersionPanel.SetBevels(Bevel::Lowered, Bevel::Raised);
  OKButton.OnClick = [this] { OKButtonClick(); };
  SetDefaultButton(&OKButton);
  SetActiveControl(OKButton);
  FormCreate();
}

void TAboutBox::FormCreate() {
  Version.SetCaption("Version " PRODUCT_VERSION_TEXT " \n For new MCU software. (2008 later)\nAdd half hour offset time zone.");
}

void TAboutBox::OKButtonClick() {
  SetModalResult(mrOk);
  Close();
}
