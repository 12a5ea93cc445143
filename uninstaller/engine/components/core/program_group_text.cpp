#include "engine/components/core/program_group_text.h"

#include <utility>

namespace dellwyn {

namespace {

// The texts are searched byte by byte: a double quote and a CR are never the second byte of
// a double-byte character in an ANSI code page, whose trail bytes begin at 0x40.

// Where the line that begins at `start` ends (its CR, or the end of the text).
std::size_t LineEnd(const std::string& text, std::size_t start) {
  const std::size_t end = text.find('\r', start);
  return end == std::string::npos ? text.size() : end;
}

// Where the line after the one that begins at `start` begins: after its CR and the LF that
// follows it. A CR without LF is a line end all the same, and a text's end ends the walk.
std::size_t NextLineStart(const std::string& text, std::size_t start) {
  std::size_t next = LineEnd(text, start);
  if (next < text.size()) ++next;
  if (next < text.size() && text[next] == '\n') ++next;
  return next;
}

// The quoted field that begins at `open` and closes before `lineEnd`, and where its closing
// quote stands; none when it is not complete.
std::optional<std::pair<std::string, std::size_t>> QuotedField(const std::string& text, std::size_t open,
                                                               std::size_t lineEnd) {
  if (open >= lineEnd || text[open] != '"') return std::nullopt;
  const std::size_t close = text.find('"', open + 1);
  if (close == std::string::npos || close >= lineEnd) return std::nullopt;
  return std::make_pair(text.substr(open + 1, close - open - 1), close);
}

std::optional<GroupItemLine> ItemLineAt(const std::string& text, std::size_t start) {
  const std::size_t lineEnd = LineEnd(text, start);
  const auto name = QuotedField(text, start, lineEnd);
  if (!name) return std::nullopt;
  const std::size_t comma = name->second + 1;
  if (comma >= lineEnd || text[comma] != ',') return std::nullopt;
  const auto command = QuotedField(text, comma + 1, lineEnd);
  if (!command) return std::nullopt;
  return GroupItemLine{start, name->first, command->first};
}

}  // namespace

std::string ReplyText(const std::string& data) { return data.substr(0, data.find('\0')); }

std::vector<std::string> GroupNamesOf(const std::string& list) {
  std::vector<std::string> names;
  std::size_t position = 0;
  while (position < list.size()) {
    if (list[position] == '\r' || list[position] == '\n') {
      ++position;
      continue;
    }
    const std::size_t end = LineEnd(list, position);
    names.push_back(list.substr(position, end - position));
    position = end;
  }
  return names;
}

std::optional<std::string> GroupNameOf(const std::string& groupText) {
  const auto name = QuotedField(groupText, 0, LineEnd(groupText, 0));
  if (!name) return std::nullopt;
  return name->first;
}

std::vector<GroupItemLine> ItemLinesOf(const std::string& groupText) {
  std::vector<GroupItemLine> lines;
  for (std::size_t start = NextLineStart(groupText, 0); start < groupText.size();
       start = NextLineStart(groupText, start)) {
    if (auto line = ItemLineAt(groupText, start)) lines.push_back(std::move(*line));
  }
  return lines;
}

bool MarkGroupIfEmpty(std::string& groupText) {
  for (std::size_t start = NextLineStart(groupText, 0); start < groupText.size();
       start = NextLineStart(groupText, start)) {
    if (groupText[start] == '"') return false;
  }
  if (!groupText.empty()) groupText[0] = '*';
  return true;
}

}  // namespace dellwyn
