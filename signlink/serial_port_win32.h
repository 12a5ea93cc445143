// The one serial port of the sign controller. Each operation opens the port, writes (and
// for the time-zone step reads) single bytes, and closes it again: a SerialPort is one
// operation's hold on the port and closes it when it goes, however the operation ends.
#pragma once

#include <windows.h>

#include <string>

namespace signlink {

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort() { ClosePort(); }
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens COM1..COM8 (any other number means COM1) exclusively at 9600 8N1 with 1024-byte
  // queues, no flow control or handshake of any kind, a 1100 ms time-out per read and a finite
  // write time-out, so that no write or read can hang the program. RTS and DTR stay as the
  // port had them (an RS-485 adapter's RTS toggle goes on switching), a handshake turned "on".
  // False when the port cannot be opened or will not take those settings, and also while
  // another SerialPort still holds it: that operation's port is left untouched.
  bool OpenPort(int portNumber, int baudRate);

  // The same for a device by name ("COM3", "\\.\COM12"), for the command-line sender. On
  // failure GetLastError tells why: ERROR_ACCESS_DENIED when another program (or another
  // operation of this one) holds the port.
  bool OpenPortDevice(const std::string& deviceName, int baudRate);

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  // The open device, or INVALID_HANDLE_VALUE.
  HANDLE PortHandle() const { return handle_; }

  // Writes one byte. False when it did not go out (the device is gone, the write timed out);
  // the port then counts as failed for the rest of the operation (PortFailed).
  bool WritePortByte(unsigned char value);

  // Waits at most 1100 ms for one byte. Returns 1, 0 on a time-out (target unchanged), or -1
  // when the port fails or has failed before in this operation (PortFailed).
  int ReadPortByte(unsigned char* target);

  // Whether a write or read of this operation failed, and the system's words for why.
  bool PortFailed() const { return !failure_.empty(); }
  const std::string& PortFailure() const { return failure_; }

  // Closes the port and frees it for the next operation. Does nothing when it is not open.
  void ClosePort();

 private:
  void NoteFailure(const std::string& what);

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::string failure_;
};

}  // namespace signlink
