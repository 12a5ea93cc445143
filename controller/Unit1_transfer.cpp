// The message editor and Transfer: the message to the chosen sign, then the time-zone step.
#include "Unit1.h"

#include "message_dlg.h"
#include "pause_win32.h"
#include "sign_commands.h"
#include "sign_io_win32.h"
#include "sign_port_operation.h"

using namespace forms;

namespace {

const int kMaxMessageLength = 300;  // as the editor counts: a line break is two
const char kMaxLengthText[] = " Max length is 300 chars ";

// The Transfer button is greyed for the length of one transfer and comes back however the
// transfer ends.
class TransferInProgress {
 public:
  explicit TransferInProgress(Button& button) : button_(button) { button_.SetEnabled(false); }
  ~TransferInProgress() { button_.SetEnabled(true); }
  TransferInProgress(const TransferInProgress&) = delete;
  TransferInProgress& operator=(const TransferInProgress&) = delete;

 private:
  Button& button_;
};

}  // namespace

// The colour only: a marker inserted into bold text stays bold.
void TForm1::SetSelRed() { MessageEditor.SetSelColor(RGB(255, 0, 0)); }

void TForm1::SetSelBlackBold() { MessageEditor.SetSelAttributes(RGB(0, 0, 0), true); }

void TForm1::MessageEditorKeyPress(char& key) {
  SetSelBlackBold();
  if (MessageEditor.TextLength() >= kMaxMessageLength) {
    key = 0;  // Backspace too: it arrives as a character
    MessageDlgYes(kMaxLengthText, DialogKind::Information);
  }
}

// Pasted text beyond the limit stays; the operator is told.
void TForm1::MessageEditorChange() {
  const int length = MessageEditor.TextLength();
  StatusLine.SetPanelText(1, std::to_string(length));
  if (length >= kMaxMessageLength) MessageDlgYes(kMaxLengthText, DialogKind::Information);
}

void TForm1::TransferButtonClick() {
  StatusLine.SetPanelText(0, "");
  TransferInProgress inProgress(TransferButton);

  const std::string text = MessageEditor.Text();
  if (text.empty()) {
    MessageDlgYes(" No message to transfer! ", DialogKind::Information);
    return;
  }
  const std::string frame = signlink::MessageCommand(SignID.ItemIndex() + 1, text, MoveSpeed.Position());

  SignPortOperation message(SetComWindow, ComErrorBox::ErrorDialog);
  if (!message.Opened()) return;
  SendProgress.SetPosition(0);
  SendProgress.SetMax(static_cast<int>(frame.size()));
  signlink::WriteCommandPaced(message.Port(), frame, MessagePace(), [this] { SendProgress.StepBy(1); });
  if (!message.Finish()) {
    // The rest of the message never left and the sign holds nothing it could show: the
    // operator has been told as for a port that could not be opened, and nothing more is sent.
    StatusLine.SetPanelText(0, "Sending Date&Time Error");
    SendProgress.SetPosition(0);
    return;
  }
  signlink::Pause(200);

  // Only this transfer's reply may count: a time-zone step that cannot open the port leaves
  // the flag alone, and an "ACK" left from the previous transfer would report this one's
  // failure as success.
  SignAcknowledged = false;
  TimeZoneStep.Click();  // the time-zone step
  signlink::Pause(50);

  if (SignAcknowledged) {
    SendProgress.SetPosition(0);
    MessageDlgYes("     Transfer OK!     ", DialogKind::Information);
  } else {
    StatusLine.SetPanelText(0, "Sending Date&Time Error");
  }
  SendProgress.SetPosition(0);
}
