#include "fit_path_text.h"

namespace dellwyn {
namespace {

// The longest path line worked on; a longer one is cut to this before it is shortened.
constexpr std::size_t kLongestPathLine = 255;

const char kEllipsis[] = "...";
constexpr std::size_t kEllipsisLength = 3;

// Where the path line begins: after the first line and the line breaks that end it; 0 when
// the text is a single line.
std::size_t PathLineStart(const std::string& text) {
  const std::size_t lineEnd = text.find_first_of("\r\n");
  if (lineEnd == std::string::npos) return 0;
  const std::size_t next = text.find_first_not_of("\r\n", lineEnd);
  return next == std::string::npos ? text.size() : next;
}

}  // namespace

bool ShortenPathLine(std::string& line) {
  const std::size_t firstBackslash = line.find('\\');
  std::size_t from = firstBackslash == std::string::npos ? line.size() : firstBackslash + 1;
  // One "..." left by an earlier step is stepped over, so that the next component goes.
  if (from < line.size() && line[from] == '.') {
    const std::size_t itsBackslash = line.find('\\', from);
    from = itsBackslash == std::string::npos ? line.size() : itsBackslash + 1;
  }
  const std::size_t nextBackslash = from < line.size() ? line.find('\\', from) : std::string::npos;
  if (nextBackslash != std::string::npos && nextBackslash - from > kEllipsisLength) {
    line.replace(from, nextBackslash - from, kEllipsis);
    return true;
  }
  if (line.size() <= kEllipsisLength) return false;
  line.replace(line.size() - (kEllipsisLength + 1), kEllipsisLength + 1, kEllipsis);
  return true;
}

void FitPathText(std::string& text, int availableWidth, const TextWidth& width) {
  const std::size_t start = PathLineStart(text);
  std::string line = text.substr(start);
  if (width(line) < availableWidth) return;
  if (line.size() > kLongestPathLine) line.resize(kLongestPathLine);
  // The steps always make the line shorter, and stop when it cannot be shortened further:
  // a control too narrow for even "..." keeps what is left rather than loop for ever.
  while (width(line) >= availableWidth && ShortenPathLine(line)) {
  }
  text.replace(start, std::string::npos, line);
}

}  // namespace dellwyn
