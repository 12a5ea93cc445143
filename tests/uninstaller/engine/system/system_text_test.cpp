// SystemText against fake system calls that hold a text and say in each of the system's
// ways that it did not fit the buffer. The real calls (registry values, settings values) are
// read whole by their own tests; here the edges: a text that just fills the buffer, a call
// that names no useful size, and the cut at the largest buffer.
#include "engine/system/system_text_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace dellwyn {
namespace {

// How a call tells that its text did not fit.
enum class Signal {
  kFillsTheBuffer,      // writes as much as fits, no zero when full (GetModuleFileNameA)
  kOneLessThanBuffer,   // writes one character less than fits (LoadStringA, profile strings)
  kSizeNeeded,          // writes nothing, returns the size that would hold it (GetCurrentDirectoryA)
  kNoLargerSizeNamed,   // writes nothing and names the size it was given (a call gone wrong)
};

// A call holding `text`.
BufferCall FakeCall(const std::string& text, Signal signal) {
  return [&text, signal](char* buffer, std::size_t size) {
    switch (signal) {
      case Signal::kFillsTheBuffer: {
        const std::size_t written = std::min(text.size(), size);
        std::memcpy(buffer, text.data(), written);
        return written < size ? BufferAnswer::Whole(written) : BufferAnswer::Cut(written);
      }
      case Signal::kOneLessThanBuffer: {
        const std::size_t written = std::min(text.size(), size - 1);
        std::memcpy(buffer, text.data(), written);
        return written + 1 < size ? BufferAnswer::Whole(written) : BufferAnswer::Cut(written);
      }
      case Signal::kSizeNeeded:
        if (text.size() < size) std::memcpy(buffer, text.data(), text.size());
        return LengthOrSizeNeeded(text.size() < size ? text.size() : text.size() + 1, size);
      case Signal::kNoLargerSizeNamed:
        if (text.size() < size) std::memcpy(buffer, text.data(), text.size());
        return text.size() < size ? BufferAnswer::Whole(text.size()) : BufferAnswer::Cut(0, size);
    }
    return BufferAnswer::Whole(0);
  };
}

TEST(SystemTextTest, TextsLongerThanTheFirstBufferAreReadWhole) {
  constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);
  const struct {
    const char* name;
    Signal signal;
    std::size_t textLength;
    std::size_t firstSize;
    std::size_t largestSize;
    std::size_t expectedLength;  // of the text's start; the whole text unless cut at the largest size
  } cases[] = {
      {"fits the first buffer", Signal::kFillsTheBuffer, 10, 260, kUnlimited, 10},
      {"fills the buffer exactly", Signal::kFillsTheBuffer, 260, 260, kUnlimited, 260},
      {"one less than the buffer", Signal::kOneLessThanBuffer, 255, 256, kUnlimited, 255},
      {"two less than the buffer", Signal::kOneLessThanBuffer, 254, 256, kUnlimited, 254},
      {"many times the first buffer", Signal::kOneLessThanBuffer, 20000, 256, kUnlimited, 20000},
      {"size needed", Signal::kSizeNeeded, 1000, 260, kUnlimited, 1000},
      {"size needed just above", Signal::kSizeNeeded, 260, 260, kUnlimited, 260},
      {"no larger size named", Signal::kNoLargerSizeNamed, 1000, 260, kUnlimited, 1000},
      {"cut at the largest buffer", Signal::kOneLessThanBuffer, 5000, 256, 1024, 1023},
      {"fits below the largest buffer", Signal::kOneLessThanBuffer, 1000, 256, 1024, 1000},
      {"empty, or the call failed", Signal::kFillsTheBuffer, 0, 260, kUnlimited, 0},
  };
  for (const auto& c : cases) {
    std::string text;
    for (std::size_t i = 0; i < c.textLength; ++i) text += static_cast<char>('a' + i % 26);
    EXPECT_EQ(SystemText(c.firstSize, FakeCall(text, c.signal), c.largestSize),
              text.substr(0, c.expectedLength))
        << c.name;
  }
}

}  // namespace
}  // namespace dellwyn
