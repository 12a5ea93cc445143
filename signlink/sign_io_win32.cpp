#include "sign_io_win32.h"

#include "pause_win32.h"
#include "sign_reply.h"

namespace signlink {

bool WriteCommand(SerialPort& port, const std::string& command) {
  for (char byte : command) {
    if (!port.WritePortByte(static_cast<unsigned char>(byte))) return false;
  }
  return true;
}

bool WriteCommandPaced(SerialPort& port, const std::string& command, const MessagePace& pace,
                       const std::function<void()>& beforeByte) {
  return WritePaced(
      command, [&pace] { PauseBeforeMessageByte(pace); },
      [&port](unsigned char byte) { return port.WritePortByte(byte); }, beforeByte);
}

bool ReadSignReply(SerialPort& port) {
  return ReadSignReply([&port](unsigned char* target) { return port.ReadPortByte(target); });
}

}  // namespace signlink
