#include "engine/ini_files/core/ini_text_edit.h"

#include <optional>

#include "text/text_case.h"

namespace dellwyn {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr std::size_t kUtf8MarkSize = sizeof kUtf8Mark - 1;

// One line: its text from `start` to `contentEnd`, its line end (CR LF, LF or CR; none for a
// last line without one) up to `end`.
struct Line {
  std::size_t start;
  std::size_t contentEnd;
  std::size_t end;
};

// A line as the profile functions read it.
struct LineMeaning {
  enum Kind { kBlank, kComment, kSection, kEntry } kind = kBlank;
  std::string name;  // of the section or the entry's key, without the blanks around it
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& text) {
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && IsBlank(text[first])) ++first;
  // A blank is never the second byte of a double-byte character.
  while (end > first && IsBlank(text[end - 1])) --end;
  return text.substr(first, end - first);
}

std::vector<Line> LinesOf(const std::string& text) {
  std::vector<Line> lines;
  std::size_t start = text.compare(0, kUtf8MarkSize, kUtf8Mark) == 0 ? kUtf8MarkSize : 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::size_t contentEnd = end;
    if (end < text.size()) end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    lines.push_back(Line{start, contentEnd, end});
    start = end;
  }
  return lines;
}

LineMeaning MeaningOf(const std::string& text, const Line& line, const LeadBytes& leadBytes) {
  const std::string content = Trimmed(text.substr(line.start, line.contentEnd - line.start));
  LineMeaning meaning;
  if (content.empty()) return meaning;
  if (content[0] == ';') {
    meaning.kind = LineMeaning::kComment;
  } else if (content[0] == '[') {
    meaning.kind = LineMeaning::kSection;
    const std::size_t close = FindCharacter(content, ']', leadBytes, 1);
    meaning.name = Trimmed(content.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  } else {
    meaning.kind = LineMeaning::kEntry;
    meaning.name = Trimmed(content.substr(0, FindCharacter(content, '=', leadBytes)));
  }
  return meaning;
}

std::string LineEndOf(const std::string& text, const std::vector<Line>& lines) {
  for (const Line& line : lines) {
    if (line.end > line.contentEnd) return text.substr(line.contentEnd, line.end - line.contentEnd);
  }
  return "\r\n";
}

// The lines of the first section named `section`: from its header to the line before the
// next header (or the last line); none when the text has no such section.
struct SectionLines {
  std::size_t header;
  std::size_t end;
};
std::optional<SectionLines> FindSection(const std::string& text, const std::vector<Line>& lines,
                                        const std::string& section, const LeadBytes& leadBytes) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineMeaning header = MeaningOf(text, lines[i], leadBytes);
    if (header.kind != LineMeaning::kSection || !SameCharactersIgnoringCase(header.name, section, leadBytes)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && MeaningOf(text, lines[end], leadBytes).kind != LineMeaning::kSection) ++end;
    return SectionLines{i, end};
  }
  return std::nullopt;
}

std::string WithNewSection(const std::string& text, const std::string& lineEnd, const IniWrite& write) {
  std::string result = text;
  const bool endsLine = !result.empty() && (result.back() == '\r' || result.back() == '\n');
  const bool onlyMark = result == kUtf8Mark;
  if (!result.empty() && !endsLine && !onlyMark) result += lineEnd;
  return result + "[" + write.section + "]" + lineEnd + write.key + "=" + *write.value + lineEnd;
}

// The entry added after the section's last line that is not blank.
std::string WithNewEntry(const std::string& text, const std::vector<Line>& lines, const std::string& lineEnd,
                         const SectionLines& section, const IniWrite& write, const LeadBytes& leadBytes) {
  std::size_t last = section.header;
  for (std::size_t i = section.header + 1; i < section.end; ++i) {
    if (MeaningOf(text, lines[i], leadBytes).kind != LineMeaning::kBlank) last = i;
  }
  const Line& after = lines[last];
  const std::string entry = write.key + "=" + *write.value;
  std::string result = text;
  if (after.end == after.contentEnd) return result.insert(after.end, lineEnd + entry);  // the text's last line
  return result.insert(after.end, entry + lineEnd);
}

}  // namespace

std::string WithIniWrite(const std::string& text, const IniWrite& write, const LeadBytes& leadBytes) {
  const std::vector<Line> lines = LinesOf(text);
  const std::string lineEnd = LineEndOf(text, lines);
  const std::optional<SectionLines> section = FindSection(text, lines, write.section, leadBytes);
  if (!section) return write.value ? WithNewSection(text, lineEnd, write) : text;
  for (std::size_t i = section->header + 1; i < section->end; ++i) {
    const LineMeaning entry = MeaningOf(text, lines[i], leadBytes);
    if (entry.kind != LineMeaning::kEntry || !SameCharactersIgnoringCase(entry.name, write.key, leadBytes)) continue;
    std::string result = text;
    if (!write.value) return result.erase(lines[i].start, lines[i].end - lines[i].start);
    return result.replace(lines[i].start, lines[i].contentEnd - lines[i].start, entry.name + "=" + *write.value);
  }
  return write.value ? WithNewEntry(text, lines, lineEnd, *section, write, leadBytes) : text;
}

std::string WithIniWrites(std::string text, const std::vector<IniWrite>& writes, const LeadBytes& leadBytes) {
  for (const IniWrite& write : writes) text = WithIniWrite(text, write, leadBytes);
  return text;
}

}  // namespace dellwyn
