#include "line_state_win32.h"

namespace signlink {

namespace {

// DISABLE, ENABLE and TOGGLE stay; HANDSHAKE becomes ENABLE.
DWORD RtsControlToSet(DWORD reported) {
  return reported == RTS_CONTROL_HANDSHAKE ? static_cast<DWORD>(RTS_CONTROL_ENABLE) : reported;
}

// DISABLE and ENABLE stay; HANDSHAKE, and the one value of the field that Windows does not
// define, become ENABLE.
DWORD DtrControlToSet(DWORD reported) {
  return reported == DTR_CONTROL_DISABLE ? static_cast<DWORD>(DTR_CONTROL_DISABLE)
                                         : static_cast<DWORD>(DTR_CONTROL_ENABLE);
}

}  // namespace

DCB SignLineState(const DCB& reported, DWORD baudRate) {
  DCB line = reported;
  line.BaudRate = baudRate;
  line.ByteSize = 8;
  line.Parity = NOPARITY;
  line.StopBits = ONESTOPBIT;
  line.fBinary = TRUE;
  line.fParity = FALSE;
  line.fOutxCtsFlow = FALSE;
  line.fOutxDsrFlow = FALSE;
  line.fDsrSensitivity = FALSE;
  line.fOutX = FALSE;
  line.fInX = FALSE;
  line.fAbortOnError = FALSE;
  line.fRtsControl = RtsControlToSet(reported.fRtsControl);
  line.fDtrControl = DtrControlToSet(reported.fDtrControl);
  return line;
}

}  // namespace signlink
