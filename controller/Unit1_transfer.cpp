// The message editor and Transfer: the message to the chosen sign, then the clock step.
#include "Unit1.h"

#include "message_dlg.h"
#include "clock_step.h"
#include "pause_win32.h"
#include "sign_commands.h"
#include "sign_exchange.h"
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

signlink::MessagePace TForm1::MessagePace() const {
  return SetComWindow ? SetComWindow->MessagePace : signlink::MessagePace::TickStep();
}

void TForm1::TransferButtonClick() {
  StatusLine.SetPanelText(0, "");
  TransferInProgress inProgress(TransferButton);

  const std::string text = MessageEditor.Text();
  if (text.empty()) {
    MessageDlgYes(" No message to transfer! ", DialogKind::Information);
    return;
  }
  switch (SendOnOneLine(signlink::MessageCommand(SignID.ItemIndex() + 1, text, MoveSpeed.Position()))) {
    case TransferEnd::NotOpened:
      return;  // "Open Com Error" told, nothing sent
    case TransferEnd::LineFailed:
      // "Open Com Error" told: the sign may hold half a command, and nothing more was sent.
      StatusLine.SetPanelText(0, "Sending Date&Time Error");
      break;
    case TransferEnd::Acknowledged:
      signlink::Pause(50);
      SendProgress.SetPosition(0);
      MessageDlgYes("     Transfer OK!     ", DialogKind::Information);
      break;
    case TransferEnd::NotAcknowledged:
      signlink::Pause(50);
      StatusLine.SetPanelText(0, "Sending Date&Time Error");
      break;
  }
  SendProgress.SetPosition(0);
}

// One opening of the port holds it from the message's first byte to the sign's answer, so
// that no other operation (the sign-ID window, another program) can take it in between.
TForm1::TransferEnd TForm1::SendOnOneLine(const std::string& messageFrame) {
  SignPortOperation transfer(SetComWindow, ComErrorBox::ErrorDialog);
  if (!transfer.Opened()) return TransferEnd::NotOpened;
  signlink::WindowPortLink line(transfer.Port());
  SendProgress.SetPosition(0);
  SendProgress.SetMax(static_cast<int>(messageFrame.size()));
  bool acknowledged = false;
  if (signlink::WritePacedMessage(line, messageFrame, MessagePace(), [this] { SendProgress.StepBy(1); })) {
    line.Pause(200);
    acknowledged = korvel::SendClockStep(line, korvel::BuildClockStep(ClockStepShown())).Acknowledged();
  }
  if (!transfer.Finish()) return TransferEnd::LineFailed;
  return acknowledged ? TransferEnd::Acknowledged : TransferEnd::NotAcknowledged;
}
