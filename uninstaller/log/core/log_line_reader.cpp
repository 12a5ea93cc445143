#include "log_line_reader.h"

#include <algorithm>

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
  if (fill_ == 0) atEnd_ = true;
  return fill_ > 0;
}

int LogLineReader::ReadLogLine(std::string& line, std::size_t capacity, bool keepEmpty) {
  const std::size_t limit = capacity > 0 ? capacity - 1 : 0;
  for (;;) {
    line.clear();
    bool started = false;
    for (;;) {
      if (index_ == fill_ && !Refill()) return 0;
      // The run of ordinary characters up to the next CR or LF is taken in one piece.
      const char* begin = buffer_.data() + index_;
      const char* end = buffer_.data() + fill_;
      const char* stop = begin;
      while (stop != end && *stop != kCR && *stop != kLF) ++stop;
      if (stop != begin) {
        if (!started) {
          lineStart_ = Offset();
          started = true;
        }
        const std::size_t room = limit - std::min(limit, line.size());
        line.append(begin, std::min(room, static_cast<std::size_t>(stop - begin)));
        index_ += static_cast<std::size_t>(stop - begin);
        continue;
      }
      ++index_;  // the CR or LF itself
      if (*begin == kCR) break;
    }
    if (keepEmpty || !line.empty()) return 1;
  }
}

}  // namespace dellwyn
