/*
 * Turns a Windows error code into the system's text, trimmed of trailing CR, LF and full stops.
 */
#include "system_message_win32.h"

namespace signlink {

std::string SystemMessage(DWORD code) {
  char text[512] = "";
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  // FormatMessageA returns 0 when it has no text, which leads to the "error N" form.
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace signlink
