#include "serial_port_win32.h"

namespace signlink {

HANDLE PortHandle = INVALID_HANDLE_VALUE;

namespace {

const DWORD kQueueSize = 1024;
const DWORD kReadTotalTimeoutMs = 1100;

void ApplyLineSettings(HANDLE port, int baudRate) {
  SetupComm(port, kQueueSize, kQueueSize);

  COMMTIMEOUTS timeouts;
  if (GetCommTimeouts(port, &timeouts)) {
    timeouts.ReadTotalTimeoutConstant = kReadTotalTimeoutMs;
    SetCommTimeouts(port, &timeouts);
  }

  DCB line;
  ZeroMemory(&line, sizeof line);
  line.DCBlength = sizeof line;
  if (GetCommState(port, &line)) {
    line.BaudRate = static_cast<DWORD>(baudRate);
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    SetCommState(port, &line);
  }
}

}  // namespace

HANDLE OpenPort(int portNumber, int baudRate) {
  if (portNumber < 1 || portNumber > 8) portNumber = 1;
  char name[] = "COM1";
  name[3] = static_cast<char>('0' + portNumber);
  return OpenPortDevice(name, baudRate);
}

HANDLE OpenPortDevice(const std::string& deviceName, int baudRate) {
  // One port, one operation. Windows itself refuses a second open of a COM port, but Wine
  // does not, and a second window (the ID reset) may try while a transfer waits in Pause:
  // refuse it here and leave the running operation's handle alone.
  if (PortHandle != INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }

  PortHandle = CreateFileA(deviceName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (PortHandle == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;

  ApplyLineSettings(PortHandle, baudRate);
  // Windows empties a port's queues when it is opened; Wine keeps what arrived while the
  // port was closed, such as the rest of a reply an earlier operation gave up waiting for,
  // which must not pass for this operation's answer.
  PurgeComm(PortHandle, PURGE_RXCLEAR);
  return PortHandle;
}

void WritePortByte(unsigned char value) {
  DWORD written = 0;
  WriteFile(PortHandle, &value, 1, &written, nullptr);
}

int ReadPortByte(unsigned char* target) {
  unsigned char byte = 0;
  DWORD read = 0;
  if (!ReadFile(PortHandle, &byte, 1, &read, nullptr) || read != 1) return 0;
  *target = byte;
  return 1;
}

void ClosePort() {
  if (PortHandle != INVALID_HANDLE_VALUE) CloseHandle(PortHandle);
  PortHandle = INVALID_HANDLE_VALUE;
}

}  // namespace signlink
