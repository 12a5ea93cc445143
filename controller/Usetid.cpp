#include "Usetid.h"

#include <cstdio>

#include "sign_commands.h"
#include "sign_exchange.h"
#include "sign_io_win32.h"
#include "sign_port_operation.h"

using namespace forms;

TSetID::TSetID()
    : Form("SetID", FormParams::Outer("TSetID", "SetID", 336, 252, BorderStyle::SizeableNoBoxes)),
      IDPanel(*this, "IDPanel", {21, 9, 294, 192}),
      SignIDLabel(IDPanel, "Label1", 51, 43, "Sign ID:"),
      NewSignID(IDPanel, "ComboBox1", 86, 75, 131),
      OK(IDPanel, "OK", {48, 135, 75, 25}, "OK"),
      Cancel(IDPanel, "Cancel", {165, 135, 75, 25}, "Cancel") {
  IDPanel.SetBevels(Bevel::Raised, Bevel::Raised);
  FontSpec bold = Font();
  bold.bold = true;
  for (Window* control : std::initializer_list<Window*>{&SignIDLabel, &OK, &Cancel}) control->SetFont(bold);
  OK.OnClick = [this] { OKClick(); };
  Cancel.OnClick = [this] { CancelClick(); };
  NewSignID.OnKeyPress = [this](char& key) { NewSignIDKeyPress(key); };
  SetActiveControl(OK);
  FormCreate();
}

void TSetID::FormCreate() {
  for (int id = 1; id <= 255; ++id) {
    char item[8];
    std::snprintf(item, sizeof item, "%02X", id);
    NewSignID.Add(item);
  }
  NewSignID.SetItemIndex(0);
}

// No reply is read and nothing is reported after a send: the sign gives no confirmation.
void TSetID::OKClick() {
  if (MessageBoxA(Handle(), "     Confirm to Reset ID ?     ", "Confirm", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // Fails cleanly, without touching its port, while a transfer holds the port.
  SignPortOperation reset(SetComWindow, ComErrorBox::PlainBox, Handle());
  if (!reset.Opened()) return;
  signlink::WindowPortLink line(reset.Port());
  signlink::WriteCommand(line, signlink::ResetIdCommand(NewSignID.ItemIndex() + 1));
  reset.Finish();
}

void TSetID::CancelClick() { Close(); }

// Typing never changes the choice: the operator picks with the mouse or the arrow keys.
void TSetID::NewSignIDKeyPress(char& key) { key = 0; }
