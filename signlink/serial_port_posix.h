// The sign's serial line on a POSIX system (a USB adapter such as /dev/ttyUSB0, or a
// pseudo-terminal): the same line settings as the Windows port, for the command-line sender.
#pragma once

#include <chrono>
#include <string>

namespace signlink {

enum class PortOpenResult { Opened, CannotOpen, Busy };

class PosixSerialPort {
 public:
  PosixSerialPort() = default;
  ~PosixSerialPort();
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  // Opens `device` raw at 9600 8N1 without flow control, with a 1.1 s time-out per read,
  // and drops whatever was waiting to be read. Busy when another program holds the port
  // (an exclusive tty, or a lock on it); Error() then says why.
  PortOpenResult Open(const std::string& device, int baudRate);

  // Writes one byte. False when it did not go out (the adapter was pulled, the other end of
  // a pty closed, or the line took no byte for a second: its output stopped); Error() then
  // says why.
  bool WriteByte(unsigned char value);

  // Waits until `deadline` at the latest for one byte. Returns 1, 0 when none came by then
  // (target unchanged), or -1 when the line is gone (hung up, or the device failed); Error()
  // then says why.
  int ReadByteBy(std::chrono::steady_clock::time_point deadline, unsigned char* target);

  // Waits at most 1.1 s for one byte, as ReadByteBy does.
  int ReadByte(unsigned char* target);

  // Drops what has arrived and not been read.
  void DiscardInput();

  // Lets the written bytes leave, waiting at most 3 s, then releases the port. False when
  // they could not leave in that time (they are dropped); Error() then says why. True when
  // the port is not open.
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

 private:
  // Keeps the first failure's words for Error(); returns ReadByte's -1.
  int Failed(const std::string& why);

  int fd_ = -1;
  std::string error_;
};

}  // namespace signlink
