#include "log/core/log_line_reader.h"

#include <algorithm>
#include <cstring>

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
  nextCr_ = nextLf_ = 0;
  if (fill_ == 0) atEnd_ = true;
  return fill_ > 0;
}

// Each of the two is searched for again only once the reading has passed where it was last
// found: a run of one of them before a distant other costs no search over the run per line.
std::size_t LogLineReader::NextLineEnd() {
  const auto next = [this](std::size_t& found, char wanted) {
    if (found >= index_ && found != 0) return;
    const void* at = std::memchr(buffer_.data() + index_, wanted, fill_ - index_);
    found = at ? static_cast<std::size_t>(static_cast<const char*>(at) - buffer_.data()) : fill_;
  };
  next(nextCr_, kCR);
  next(nextLf_, kLF);
  return std::min(nextCr_, nextLf_);
}

int LogLineReader::ReadLogLine(std::string& line, std::size_t capacity, bool keepEmpty) {
  const std::size_t limit = capacity > 0 ? capacity - 1 : 0;
  for (;;) {
    line.clear();
    bool started = false;
    for (;;) {
      if (index_ == fill_ && !Refill()) return 0;
      // The run of ordinary characters up to the next CR or LF is taken in one piece, found
      // with the library's searches rather than a test of every byte.
      const char* begin = buffer_.data() + index_;
      const char* stop = buffer_.data() + NextLineEnd();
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
