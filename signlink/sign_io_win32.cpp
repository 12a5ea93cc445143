#include "sign_io_win32.h"

#include "pause_win32.h"
#include "serial_port_win32.h"
#include "sign_reply.h"

namespace signlink {

void WriteCommand(const std::string& command) {
  for (char byte : command) WritePortByte(static_cast<unsigned char>(byte));
}

void WriteCommandPaced(const std::string& command, unsigned pauseMs, const std::function<void()>& beforeByte) {
  for (char byte : command) {
    if (beforeByte) beforeByte();
    Pause(pauseMs);
    WritePortByte(static_cast<unsigned char>(byte));
  }
}

bool ReadSignReply() { return ReadSignReply(ReadPortByte); }

}  // namespace signlink
