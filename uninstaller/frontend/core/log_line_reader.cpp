/*
 * Splits a byte source into lines ended by a carriage return, read through a 16384-byte buffer,
 * dropping line feeds wherever they fall.
 */
#include "log_line_reader.h"

namespace dellwyn {
namespace {
constexpr std::size_t kReadBufferSize = 16384;
constexpr char kCR = '\r';
constexpr char kLF = '\n';
}  // namespace

LogLineReader::LogLineReader(ByteSource& source) : source_(source), buffer_(kReadBufferSize) {}

bool LogLineReader::Refill() {
  if (atEnd_) return false;
  filledBefore_ += fill_;
  index_ = 0;
  fill_ = source_.Read(buffer_.data(), buffer_.size());
  // A zero read ends the source for good: later refills return false without asking it again.
  if (fill_ == 0) atEnd_ = true;
  return fill_ > 0;
}

int LogLineReader::ReadLogLine(std::string& line, std::size_t capacity, bool keepEmpty) {
  // One place is held back, so a capacity of 10 keeps at most 9 characters; the rest of a longer
  // line is still read past.
  const std::size_t limit = capacity > 0 ? capacity - 1 : 0;
  for (;;) {
    line.clear();
    bool started = false;
    bool endedWithCR = false;
    for (;;) {
      if (index_ == fill_ && !Refill()) break;
      const char c = buffer_[index_];
      if (c == kCR) {
        ++index_;
        endedWithCR = true;
        break;
      }
      if (c != kLF) {
        if (!started) {
          lineStart_ = Offset();
          started = true;
        }
        if (line.size() < limit) line.push_back(c);
      }
      ++index_;
    }
    // Text after the last carriage return is never returned.
    if (!endedWithCR) return 0;
    if (keepEmpty || !line.empty()) return 1;
  }
}

}  // namespace dellwyn
