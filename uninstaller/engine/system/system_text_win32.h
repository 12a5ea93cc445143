// The one loop for system calls that write a text into the caller's buffer: ask with a
// buffer, and while the answer did not fit, ask again with a larger one. The calls differ
// only in how they say that the text did not fit; the caller's callable turns each call's
// way into a BufferAnswer.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>

namespace dellwyn {

// What one call made of the buffer it was given.
struct BufferAnswer {
  bool fitted = true;       // the whole answer is in the buffer
  std::size_t length = 0;   // bytes of the answer in the buffer (0 too when the call failed)
  std::size_t needed = 0;   // when it did not fit: the size that would hold it, 0 when unknown

  static BufferAnswer Whole(std::size_t length) { return {true, length, 0}; }
  static BufferAnswer Cut(std::size_t length, std::size_t needed = 0) { return {false, length, needed}; }
};

// For the calls that return the text's length when it fits and otherwise the buffer size
// that would hold it, terminating zero included (GetCurrentDirectoryA, GetWindowsDirectoryA,
// GetShortPathNameA ...).
inline BufferAnswer LengthOrSizeNeeded(std::size_t returned, std::size_t size) {
  return returned < size ? BufferAnswer::Whole(returned) : BufferAnswer::Cut(0, returned);
}

using BufferCall = std::function<BufferAnswer(char* buffer, std::size_t size)>;

// The answer of `call`, asked first with a buffer of `firstSize` bytes and then, as long as it
// does not fit, with one of the size the call named or else of twice the size. An answer that
// does not fit a buffer of `largestSize` bytes is taken cut, as it stands in the buffer.
std::string SystemText(std::size_t firstSize, const BufferCall& call,
                       std::size_t largestSize = std::numeric_limits<std::size_t>::max());

// The system's reason for the last failed call, as text with its number.
std::string LastFailureReason();

}  // namespace dellwyn
