#include "sign_io_win32.h"

#include "pause_win32.h"
#include "serial_port_win32.h"
#include "sign_reply.h"

namespace signlink {

bool WriteCommand(const std::string& command) {
  for (char byte : command) {
    if (!WritePortByte(static_cast<unsigned char>(byte))) return false;
  }
  return true;
}

bool WriteCommandPaced(const std::string& command, const MessagePace& pace, const std::function<void()>& beforeByte) {
  return WritePaced(command, [&pace] { PauseBeforeMessageByte(pace); }, WritePortByte, beforeByte);
}

bool ReadSignReply() { return ReadSignReply(ReadPortByte); }

}  // namespace signlink
