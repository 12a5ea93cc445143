#include "text/fit_path_text.h"

#include <vector>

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

// Where each character of `text` begins.
std::vector<std::size_t> CharacterStarts(const std::string& text, const LeadBytes& leadBytes) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at, leadBytes)) starts.push_back(at);
  return starts;
}

// After the backslash that ends the component at `from`; the end when there is none.
std::size_t AfterComponent(const std::string& line, std::size_t from, const LeadBytes& leadBytes) {
  const std::size_t backslash = FindCharacter(line, '\\', leadBytes, from);
  return backslash == std::string::npos ? line.size() : backslash + 1;
}

}  // namespace

bool ShortenPathLine(std::string& line, const LeadBytes& leadBytes) {
  std::size_t from = AfterComponent(line, 0, leadBytes);
  // One "..." left by an earlier step is stepped over, so that the next component goes.
  if (from < line.size() && line[from] == '.') from = AfterComponent(line, from, leadBytes);
  const std::size_t nextBackslash =
      from < line.size() ? FindCharacter(line, '\\', leadBytes, from) : std::string::npos;
  if (nextBackslash != std::string::npos &&
      CharacterStarts(line.substr(from, nextBackslash - from), leadBytes).size() > kEllipsisLength) {
    line.replace(from, nextBackslash - from, kEllipsis);
    return true;
  }
  const std::vector<std::size_t> starts = CharacterStarts(line, leadBytes);
  if (starts.size() <= kEllipsisLength) return false;
  line.replace(starts[starts.size() - (kEllipsisLength + 1)], std::string::npos, kEllipsis);
  return true;
}

void FitPathText(std::string& text, int availableWidth, const TextWidth& width, const LeadBytes& leadBytes) {
  const std::size_t start = PathLineStart(text);
  std::string line = text.substr(start);
  if (width(line) < availableWidth) return;
  if (line.size() > kLongestPathLine) {
    // Cut before the character that would reach past the limit.
    std::size_t cut = 0;
    for (std::size_t next = 0; next <= kLongestPathLine; next = NextCharacter(line, cut, leadBytes)) cut = next;
    line.resize(cut);
  }
  // The steps always make the line shorter, and stop when it cannot be shortened further:
  // a control too narrow for even "..." keeps what is left rather than loop for ever.
  while (width(line) >= availableWidth && ShortenPathLine(line, leadBytes)) {
  }
  text.replace(start, std::string::npos, line);
}

}  // namespace dellwyn
