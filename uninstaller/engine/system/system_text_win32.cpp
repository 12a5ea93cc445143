#include "system_text_win32.h"

#include <algorithm>

namespace dellwyn {

std::string SystemText(std::size_t firstSize, const BufferCall& call, std::size_t largestSize) {
  std::string buffer(std::max<std::size_t>(firstSize, 1), '\0');
  for (;;) {
    const BufferAnswer answer = call(buffer.data(), buffer.size());
    if (answer.fitted || buffer.size() >= largestSize) {
      buffer.resize(std::min(answer.length, buffer.size()));
      return buffer;
    }
    buffer.resize(answer.needed > buffer.size() ? answer.needed : buffer.size() * 2);
  }
}

}  // namespace dellwyn
