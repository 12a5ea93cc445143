#include "Usetcom.h"

#include <optional>
#include <string>

#include "ini_file.h"

using namespace forms;

namespace {

const char kSection[] = "Sign";
const char kKey[] = "comport";
const char kPaceKey[] = "pace";

}  // namespace

TSetCom::TSetCom()
    : Form("SetCom", FormParams::Outer("TSetCom", "SetCom", 280, 178)),
      PlugPicture(*this, "Image1", {8, 8, 45, 41}, "PLUG", forms::ImageFit::AutoSize),
      ComPortLabel(*this, "Label1", 64, 23, "COM Port:"),
      ComPort(*this, "ComboBox1", 82, 51, 119),
      OK(*this, "OK", {102, 108, 75, 25}, "OK") {
  FontSpec bold = Font();
  bold.bold = true;
  OK.SetFont(bold);
  bold.height = 13;
  ComPortLabel.SetFont(bold);
  OK.OnClick = [this] { OKClick(); };
  ComPort.OnKeyPress = [this](char& key) { ComPortKeyPress(key); };
  SetActiveControl(OK);
  FormCreate();
}

void TSetCom::FormCreate() {
  for (int port = 1; port <= 8; ++port) ComPort.Add("COM" + std::to_string(port));
  const IniFile settings(ProgramSettingsPath());
  PortNumber = settings.ReadInteger(kSection, kKey, 1);
  const std::optional<unsigned> paceMs = signlink::ParsePaceMs(settings.ReadString(kSection, kPaceKey, ""));
  MessagePace = paceMs ? signlink::MessagePace::Fixed(*paceMs) : signlink::MessagePace::TickStep();
  // A number outside 1..8 selects nothing but stays in effect (and opens COM1).
  ComPort.SetItemIndex(PortNumber >= 1 && PortNumber <= 8 ? PortNumber - 1 : -1);
}

void TSetCom::OKClick() {
  PortNumber = ComPort.ItemIndex() + 1;  // 0 when nothing is selected
  // A file that cannot be written raises its error here; the window then stays open with
  // the new number already in effect.
  IniFile(ProgramSettingsPath()).WriteInteger(kSection, kKey, PortNumber);
  Close();
}

// Typing never changes the choice: the operator picks with the mouse or the arrow keys.
void TSetCom::ComPortKeyPress(char& key) { key = 0; }
