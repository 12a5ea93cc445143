/*
 * Runs the grow-and-retry loop for system calls that fill a caller's buffer, and turns the last
 * system error into readable text with its number.
 */
#include "engine/system/system_text_win32.h"

#include <windows.h>

#include <algorithm>

namespace dellwyn {

std::string SystemText(std::size_t firstSize, const BufferCall& call, std::size_t largestSize) {
  // The buffer has at least one byte, so the first call gets somewhere to write even when
  // firstSize is 0.
  std::string buffer(std::max<std::size_t>(firstSize, 1), '\0');
  for (;;) {
    const BufferAnswer answer = call(buffer.data(), buffer.size());
    if (answer.fitted || buffer.size() >= largestSize) {
      buffer.resize(std::min(answer.length, buffer.size()));
      return buffer;
    }
    // For example, a 260-byte buffer answered with needed 300 grows to 300 bytes, and one answered
    // with needed 0 grows to 520.
    buffer.resize(answer.needed > buffer.size() ? answer.needed : buffer.size() * 2);
  }
}

std::string LastFailureReason() {
  // The error is read first, before FormatMessageA or LocalFree can overwrite it.
  const DWORD error = GetLastError();
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length > 0 && text ? std::string(text, length) : std::string("error");
  if (text) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason + " (" + std::to_string(error) + ")";
}

}  // namespace dellwyn
