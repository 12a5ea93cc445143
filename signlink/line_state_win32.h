// The line state the sign port is opened with, decided from the state the port reported.
// Kept apart from the port so that the rule can be checked case by case without a device.
#pragma once

#include <windows.h>

namespace signlink {

// The DCB to set on a port that reported `reported`: `baudRate` 8N1 in binary mode, without
// flow control of any kind (CTS, DSR, DSR sensitivity, XON/XOFF either way) and without abort
// on error: a cable without CTS or DSR, or an XOFF byte from a garbled sign, must not stop the
// output, nor may a line error stop every later write until it is cleared.
//
// RTS and DTR stay as the port had them: an RS-485 adapter whose driver switches the line's
// direction with RTS (RTS toggle) must go on doing so, or the sign's reply is never heard.
// Only a handshake setting becomes "on", as flow control is off everywhere else: the driver
// must not drop the line whenever its input queue fills. Everything else of the DCB (the
// special characters, the XON/XOFF limits and the like) stays as reported.
DCB SignLineState(const DCB& reported, DWORD baudRate);

}  // namespace signlink
