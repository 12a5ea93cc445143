#include "serial_port_win32.h"

#include "line_state_win32.h"
#include "system_message_win32.h"

namespace signlink {

namespace {

const DWORD kQueueSize = 1024;
const DWORD kReadTotalTimeoutMs = 1100;
// A byte takes about 1 ms at 9600 baud; a write that has not gone out in a second never will.
const DWORD kWriteTotalTimeoutMs = 1000;

// One port, one operation. Windows itself refuses a second open of a COM port, but Wine
// does not, and a second window (the ID reset) may try while a transfer waits in Pause: a
// second SerialPort is refused here and the running operation's port is left alone.
bool portHeld = false;

// Every read waits for its one byte at most 1100 ms and no multiplier lengthens it; every
// write gives up after a second. The port's earlier owner may have left any of these at zero,
// which means "wait for ever".
bool ApplyTimeouts(HANDLE port) {
  COMMTIMEOUTS timeouts;
  ZeroMemory(&timeouts, sizeof timeouts);
  timeouts.ReadIntervalTimeout = 0;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = kReadTotalTimeoutMs;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = kWriteTotalTimeoutMs;
  return SetCommTimeouts(port, &timeouts) != FALSE;
}

// The line as the sign needs it, over whatever the port was left with (SignLineState).
bool ApplyLineState(HANDLE port, int baudRate) {
  DCB reported;
  ZeroMemory(&reported, sizeof reported);
  reported.DCBlength = sizeof reported;
  if (!GetCommState(port, &reported)) return false;
  DCB line = SignLineState(reported, static_cast<DWORD>(baudRate));
  return SetCommState(port, &line) != FALSE;
}

}  // namespace

bool SerialPort::OpenPort(int portNumber, int baudRate) {
  if (portNumber < 1 || portNumber > 8) portNumber = 1;
  char name[] = "COM1";
  name[3] = static_cast<char>('0' + portNumber);
  return OpenPortDevice(name, baudRate);
}

bool SerialPort::OpenPortDevice(const std::string& deviceName, int baudRate) {
  if (portHeld) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }

  const HANDLE port =
      CreateFileA(deviceName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) return false;

  SetupComm(port, kQueueSize, kQueueSize);  // recommended sizes: a driver may keep its own
  if (!ApplyTimeouts(port) || !ApplyLineState(port, baudRate)) {
    const DWORD cause = GetLastError();
    CloseHandle(port);
    SetLastError(cause);
    return false;
  }
  // Windows empties a port's queues when it is opened; Wine keeps what arrived while the
  // port was closed, such as the rest of a reply an earlier operation gave up waiting for,
  // which must not pass for this operation's answer.
  PurgeComm(port, PURGE_RXCLEAR);
  failure_.clear();
  handle_ = port;
  portHeld = true;
  return true;
}

void SerialPort::NoteFailure(const std::string& what) {
  if (failure_.empty()) failure_ = what;
}

bool SerialPort::WritePortByte(unsigned char value) {
  DWORD written = 0;
  if (!WriteFile(handle_, &value, 1, &written, nullptr)) {
    NoteFailure(SystemMessage(GetLastError()));
    return false;
  }
  if (written != 1) {
    NoteFailure("the byte did not go out within a second");
    return false;
  }
  return true;
}

int SerialPort::ReadPortByte(unsigned char* target) {
  if (PortFailed()) return -1;  // nothing will come through a port that has failed
  unsigned char byte = 0;
  DWORD read = 0;
  if (!ReadFile(handle_, &byte, 1, &read, nullptr)) {
    NoteFailure(SystemMessage(GetLastError()));
    return -1;
  }
  if (read != 1) return 0;
  *target = byte;
  return 1;
}

void SerialPort::ClosePort() {
  if (handle_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  portHeld = false;
}

}  // namespace signlink
