// The one serial port of the sign controller. Each operation opens the port, writes (and
// for the clock step reads) single bytes, and closes it again: a SerialPort is one
// operation's hold on the port and closes it when it goes, however the operation ends.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace signlink {

// Runs while a byte waits to go out or to come in, at least every kWaitSliceMs: the window
// handles its messages there. Empty for a program without windows.
using WhileWaiting = std::function<void()>;
const DWORD kWaitSliceMs = 50;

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

  // Writes one byte. False when it did not go out (the device is gone, the line took it not
  // within a second); the port then counts as failed for the rest of the operation
  // (PortFailed). `whileWaiting` runs while the line does not take it.
  bool WritePortByte(unsigned char value, const WhileWaiting& whileWaiting = nullptr);

  // Waits until `deadline` at the latest for one byte, running `whileWaiting` meanwhile.
  // Returns 1, 0 when none came by then (target unchanged), or -1 when the port fails or has
  // failed before in this operation (PortFailed). A line that has hung up is told from a quiet
  // one even where the system reads it as quiet (Wine: a read on a hung-up line returns no
  // byte and no error, but the line's state can no longer be asked).
  int ReadPortByteBy(std::chrono::steady_clock::time_point deadline, unsigned char* target,
                     const WhileWaiting& whileWaiting = nullptr);

  // Waits at most 1100 ms for one byte, as ReadPortByteBy does.
  int ReadPortByte(unsigned char* target);

  // Drops what has arrived and not been read.
  void DiscardInput();

  // Whether a write or read of this operation failed, and the system's words for why.
  bool PortFailed() const { return !failure_.empty(); }
  const std::string& PortFailure() const { return failure_; }

  // Closes the port and frees it for the next operation. Does nothing when it is not open.
  void ClosePort();

 private:
  void NoteFailure(const std::string& what);
  // Sets the time-outs of the next read and write call, when they differ from the last set.
  bool UseTimeouts(DWORD readMs, DWORD writeMs);
  // Whether the line can still be asked for its state; notes the failure when not.
  bool LineStillThere();

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::string failure_;
  DWORD readTimeoutMs_ = 0;
  DWORD writeTimeoutMs_ = 0;
};

}  // namespace signlink
