#include "sign_port_operation.h"

#include "Usetcom.h"
#include "application.h"
#include "message_dlg.h"

namespace {

const char kOpenComError[] = "Open Com Error";
const int kBaudRate = 9600;

}  // namespace

SignPortOperation::SignPortOperation(const TSetCom* settings, ComErrorBox box, HWND owner) : box_(box), owner_(owner) {
  // The number is read at every opening, so a port chosen in the settings applies from the
  // next operation on.
  if (!port_.OpenPort(settings ? settings->PortNumber : 1, kBaudRate)) TellError();
}

bool SignPortOperation::Finish() {
  const bool failed = port_.PortFailed();
  port_.ClosePort();
  if (failed) TellError();
  return !failed;
}

void SignPortOperation::TellError() const {
  if (box_ == ComErrorBox::ErrorDialog) {
    forms::MessageDlgYes(kOpenComError, forms::DialogKind::Error);
  } else {
    MessageBoxA(owner_, kOpenComError, forms::Application::Instance().Title().c_str(), MB_OK);
  }
}
