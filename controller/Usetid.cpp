#include "Usetid.h"

#include <cstdio>

#include "sign_commands.h"
#include "sign_io_win32.h"
#include "sign_port_operation.h"

using namespace forms;

TSetID::TSetID()
    : Form("SetID", FormParams::Outer("TSetID", "SetID", 336, 252, BorderStyle::SizeableNoBoxes)),
      IDPanel(*this, "IDPanel", {21, 9, 294, 192}),
      Label1(IDPanel, "Label1", 51, 43, "Sign ID:"),
      ComboBox1(IDPanel, "ComboBox1", 86, 75, 131),
      OK(IDPanel, "OK", {48, 135, 75, 25}, "OK"),
      Cancel(IDPanel, "Cancel", {165, 135, 75, 25}, "Cancel") {
  IDPanel.SetBevels(Bevel::Raised, Bevel::Raised);
  FontSpec bold = Font();
  bold.bold = true;
  for (Window* control : std::initializer_list<Window*>{&Label1, &OK, &Cancel}) control->SetFont(bold);
  OK.OnClick = [this] { OKClick(); };
  Cancel.OnClick = [this] { CancelClick(); };
  ComboBox1.OnKeyPress = [this](char& key) { ComboBox1KeyPress(key); };
  SetActiveControl(OK);
  FormCreate();
}

void TSetID::FormCreate() {
  for (int id = 1; id <= 255; ++id) {
    char item[8];
    std::snprintf(item, sizeof item, "%02X", id);
    ComboBox1.Add(item);
  }
  ComboBox1.SetItemIndex(0);
}

// No reply is read and nothing is reported after a send: the sign gives no confirmation.
void TSetID::OKClick() {
  if (MessageBoxA(Handle(), "     Confirm to Reset ID ?     ", "Confirm", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // Fails cleanly, without touching its port, while a transfer holds the port.
  SignPortOperation reset(SetComWindow, ComErrorBox::PlainBox, Handle());
  if (!reset.Opened()) return;
  signlink::WriteCommand(reset.Port(), signlink::ResetIdCommand(ComboBox1.ItemIndex() + 1));
  reset.Finish();
}

void TSetID::CancelClick() { Close(); }

// Typing never changes the choice: the operator picks with the mouse or the arrow keys.
void TSetID::ComboBox1KeyPress(char& key) { key = 0; }
