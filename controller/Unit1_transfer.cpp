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
void TForm1::SetSelRed() { RichEdit1.SetSelColor(RGB(255, 0, 0)); }

void TForm1::SetSelBlackBold() { RichEdit1.SetSelAttributes(RGB(0, 0, 0), true); }

void TForm1::RichEdit1KeyPress(char& key) {
  SetSelBlackBold();
  if (RichEdit1.TextLength() >= kMaxMessageLength) {
    key = 0;  // Backspace too: it arrives as a character
    MessageDlgYes(kMaxLengthText, DialogKind::Information);
  }
}

// Pasted text beyond the limit stays; the operator is told.
void TForm1::RichEdit1Change() {
  const int length = RichEdit1.TextLength();
  StatusBar1.SetPanelText(1, std::to_string(length));
  if (length >= kMaxMessageLength) MessageDlgYes(kMaxLengthText, DialogKind::Information);
}

void TForm1::Button1Click() {
  StatusBar1.SetPanelText(0, "");
  TransferInProgress inProgress(Button1);

  const std::string text = RichEdit1.Text();
  if (text.empty()) {
    MessageDlgYes(" No message to transfer! ", DialogKind::Information);
    return;
  }
  const std::string frame = signlink::MessageCommand(ComboBox1.ItemIndex() + 1, text, TrackBar1.Position());

  SignPortOperation message(SetComWindow, ComErrorBox::ErrorDialog);
  if (!message.Opened()) return;
  ProgressBar1.SetPosition(0);
  ProgressBar1.SetMax(static_cast<int>(frame.size()));
  signlink::WriteCommandPaced(message.Port(), frame, MessagePace(), [this] { ProgressBar1.StepBy(1); });
  if (!message.Finish()) {
    // The rest of the message never left and the sign holds nothing it could show: the
    // operator has been told as for a port that could not be opened, and nothing more is sent.
    StatusBar1.SetPanelText(0, "Sending Date&Time Error");
    ProgressBar1.SetPosition(0);
    return;
  }
  signlink::Pause(200);

  // Only this transfer's reply may count: a time-zone step that cannot open the port leaves
  // the flag alone, and an "ACK" left from the previous transfer would report this one's
  // failure as success.
  SignAcknowledged = false;
  Button5.Click();  // the time-zone step
  signlink::Pause(50);

  if (SignAcknowledged) {
    ProgressBar1.SetPosition(0);
    MessageDlgYes("     Transfer OK!     ", DialogKind::Information);
  } else {
    StatusBar1.SetPanelText(0, "Sending Date&Time Error");
  }
  ProgressBar1.SetPosition(0);
}
