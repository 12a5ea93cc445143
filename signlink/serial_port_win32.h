// The one serial port of the sign controller. Each operation opens the port, writes (and
// for the time-zone step reads) single bytes, and closes it again.
#pragma once

#include <windows.h>

#include <string>

namespace signlink {

// The handle of the operation that holds the port, or INVALID_HANDLE_VALUE between operations.
extern HANDLE PortHandle;

// Opens COM1..COM8 (any other number means COM1) exclusively at 9600 8N1 with 1024-byte
// queues, no handshaking of any kind, a 1100 ms time-out per read and a finite write
// time-out, so that no write or read can hang the program. Returns INVALID_HANDLE_VALUE when
// the port cannot be opened or will not take those settings, and also while another
// operation still holds it: that operation's handle is left untouched.
HANDLE OpenPort(int portNumber, int baudRate);

// The same for a device by name ("COM3", "\\.\COM12"), for the command-line sender. On
// failure GetLastError tells why: ERROR_ACCESS_DENIED when another program (or another
// operation of this one) holds the port.
HANDLE OpenPortDevice(const std::string& deviceName, int baudRate);

// Writes one byte. False when it did not go out (the device is gone, the write timed out);
// the port then counts as failed for the rest of the operation (PortFailed).
bool WritePortByte(unsigned char value);

// Waits at most 1100 ms for one byte. Returns 1, 0 on a time-out (target unchanged), or -1
// when the port fails or has failed before in this operation (PortFailed).
int ReadPortByte(unsigned char* target);

// Whether a write or read of the current operation failed, and the system's words for why.
// OpenPort clears both.
bool PortFailed();
const std::string& PortFailure();

// Closes the port and frees it for the next operation.
void ClosePort();

}  // namespace signlink
