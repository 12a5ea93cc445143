#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "log/core/log_machine.h"

namespace dellwyn {

// Room for a log line and its terminator: longer lines are cut to 2,047 characters.
constexpr std::size_t kLogLineCapacity = 2048;

// Reads text lines that end at CR through a 16,384-byte buffer. Line feeds are dropped
// wherever they stand, so CR LF and CR both end a line; a file with LF alone is one line.
class LogLineReader {
 public:
  explicit LogLineReader(ByteSource& source);

  // Puts the next line, cut to `capacity` - 1 characters (the rest of it is read and
  // dropped), into `line`. Returns 1 when the line ended with CR, 0 at the end of the file,
  // where `line` holds the last line if it had no CR, or nothing. Empty lines are skipped
  // unless `keepEmpty`.
  int ReadLogLine(std::string& line, std::size_t capacity, bool keepEmpty);

  // Bytes taken in from the file so far (the file's own position: it moves in whole fills).
  std::uint64_t BytesTaken() const { return filledBefore_ + fill_; }
  // Byte offset of the first character of the line last returned.
  std::uint64_t LineStart() const { return lineStart_; }

 private:
  bool Refill();
  // Where in the buffer the next CR or LF at or after index_ lies (fill_: none left).
  std::size_t NextLineEnd();
  std::uint64_t Offset() const { return filledBefore_ + index_; }

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t fill_ = 0;
  std::size_t index_ = 0;
  std::uint64_t filledBefore_ = 0;  // bytes taken in by earlier fills
  std::uint64_t lineStart_ = 0;
  bool atEnd_ = false;
  // The last CR and LF found in this fill (0 before the first search: a search at index 0
  // is always made again, which costs one search per fill).
  std::size_t nextCr_ = 0;
  std::size_t nextLf_ = 0;
};

}  // namespace dellwyn
