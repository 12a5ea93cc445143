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
  readTimeoutMs_ = kReadTotalTimeoutMs;
  writeTimeoutMs_ = kWriteTotalTimeoutMs;
  handle_ = port;
  portHeld = true;
  return true;
}

void SerialPort::NoteFailure(const std::string& what) {
  if (failure_.empty()) failure_ = what;
}

bool SerialPort::UseTimeouts(DWORD readMs, DWORD writeMs) {
  if (readMs == readTimeoutMs_ && writeMs == writeTimeoutMs_) return true;
  COMMTIMEOUTS timeouts;
  ZeroMemory(&timeouts, sizeof timeouts);
  timeouts.ReadTotalTimeoutConstant = readMs;
  timeouts.WriteTotalTimeoutConstant = writeMs;
  if (!SetCommTimeouts(handle_, &timeouts)) return false;
  readTimeoutMs_ = readMs;
  writeTimeoutMs_ = writeMs;
  return true;
}

bool SerialPort::LineStillThere() {
  DWORD errors = 0;
  COMSTAT status;
  if (ClearCommError(handle_, &errors, &status)) return true;
  NoteFailure(SystemMessage(GetLastError()));
  return false;
}

// With something to run while waiting, the wait is cut into slices: the line's time-out is
// one slice, and the byte is tried again until its second is up.
bool SerialPort::WritePortByte(unsigned char value, const WhileWaiting& whileWaiting) {
  if (PortFailed()) return false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteTotalTimeoutMs);
  for (;;) {
    if (!UseTimeouts(readTimeoutMs_, whileWaiting ? kWaitSliceMs : kWriteTotalTimeoutMs)) {
      NoteFailure(SystemMessage(GetLastError()));
      return false;
    }
    DWORD written = 0;
    if (!WriteFile(handle_, &value, 1, &written, nullptr)) {
      NoteFailure(SystemMessage(GetLastError()));
      return false;
    }
    if (written == 1) return true;
    if (!whileWaiting || std::chrono::steady_clock::now() >= giveUp) {
      NoteFailure("the byte did not go out within a second");
      return false;
    }
    whileWaiting();
  }
}

int SerialPort::ReadPortByteBy(std::chrono::steady_clock::time_point deadline, unsigned char* target,
                               const WhileWaiting& whileWaiting) {
  if (PortFailed()) return -1;  // nothing will come through a port that has failed
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const DWORD leftMs = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    const DWORD sliceMs = whileWaiting && leftMs > kWaitSliceMs ? kWaitSliceMs : leftMs;
    // A read with a time-out of 0 would wait for ever: the last look takes a millisecond.
    if (!UseTimeouts(sliceMs > 0 ? sliceMs : 1, writeTimeoutMs_)) {
      NoteFailure(SystemMessage(GetLastError()));
      return -1;
    }
    unsigned char byte = 0;
    DWORD read = 0;
    if (!ReadFile(handle_, &byte, 1, &read, nullptr)) {
      NoteFailure(SystemMessage(GetLastError()));
      return -1;
    }
    if (read == 1) {
      *target = byte;
      return 1;
    }
    if (!LineStillThere()) return -1;
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    if (whileWaiting) whileWaiting();
  }
}

int SerialPort::ReadPortByte(unsigned char* target) {
  return ReadPortByteBy(std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTotalTimeoutMs), target);
}

void SerialPort::DiscardInput() {
  if (IsOpen()) PurgeComm(handle_, PURGE_RXCLEAR);
}

void SerialPort::ClosePort() {
  if (handle_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  portHeld = false;
}

}  // namespace signlink
