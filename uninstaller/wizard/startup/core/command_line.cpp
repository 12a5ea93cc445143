#include "wizard/startup/core/command_line.h"

#include <climits>

namespace dellwyn {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void SkipSpaces(const std::string& text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
}

// The decimal number at `at`; a number too large for an int stays at the largest.
int ReadNumber(const std::string& text, std::size_t& at) {
  long long number = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    number = number * 10 + (text[at] - '0');
    if (number > INT_MAX) number = INT_MAX;
  }
  return static_cast<int>(number);
}

// Reads one switch at `at` (a "/"); false, with `at` unchanged, when the letter is none of
// the switches: the text from there is the log path.
bool ReadSwitch(const std::string& text, std::size_t& at, CommandLine& line) {
  if (at + 1 >= text.size()) return false;
  RunSwitches& switches = line.switches;
  const char letter = text[at + 1];
  std::size_t next = at + 2;
  switch (Upper(letter)) {
    case 'A':
      switches.automaticRun = true;
      break;
    case 'S':
      switches.automaticRun = true;
      line.choices.silent = true;
      break;
    case 'R':
      line.choices.rollback = true;
      break;
    case 'U':
      switches.confirmOnly = true;
      break;
    case 'W':
      switches.launchIconNumber = ReadNumber(text, next);
      // The switch runs to the next space.
      while (next < text.size() && text[next] != ' ') ++next;
      break;
    case 'N':
    case 'T':
      // Only standing alone: a log path that merely begins with "/N" or "/T" stays a log path.
      if (next < text.size() && text[next] != ' ' && text[next] != '/') return false;
      (Upper(letter) == 'N' ? switches.noRestart : switches.trustLog) = true;
      break;
    case 'L': {
      // The file follows the letter directly; "/L" with nothing after it is no switch.
      if (next >= text.size() || text[next] == ' ') return false;
      std::size_t end;
      if (text[next] == '"') {
        const std::size_t closing = text.find('"', next + 1);
        if (closing == std::string::npos || closing == next + 1) return false;
        switches.actionLogPath = text.substr(next + 1, closing - next - 1);
        end = closing + 1;
      } else {
        end = text.find(' ', next);
        if (end == std::string::npos) end = text.size();
        switches.actionLogPath = text.substr(next, end - next);
      }
      next = end;
      break;
    }
    case 'Z':
      // Lower case: this run is the temporary copy; with the digit 1 it restarts Windows.
      if (letter == 'z') {
        switches.tempCopyMode = true;
        if (next < text.size() && text[next] == '1') {
          switches.restartAfterwards = true;
          ++next;
        }
      }
      break;
    default:
      return false;
  }
  at = next;
  return true;
}

// Removes one double quote at each end of a caption; none when nothing is left.
std::optional<std::string> CaptionFrom(std::string caption) {
  if (!caption.empty() && caption.front() == '"') caption.erase(0, 1);
  if (!caption.empty() && caption.back() == '"') caption.pop_back();
  if (caption.empty()) return std::nullopt;
  return caption;
}

// A path in double quotes ends at the next quote (a file name cannot hold one, so a caption
// in quotes after it stays the caption); the caption follows after spaces. Without a
// closing quote the path runs to the end.
void ReadQuotedPath(const std::string& text, std::size_t at, CommandLine& line) {
  line.logPathQuoted = true;
  const std::size_t closing = text.find('"', at + 1);
  if (closing == std::string::npos) {
    line.logPath = text.substr(at + 1);
    return;
  }
  line.logPath = text.substr(at + 1, closing - at - 1);
  std::size_t captionStart = closing + 1;
  SkipSpaces(text, captionStart);
  line.switches.windowCaption = CaptionFrom(text.substr(captionStart));
}

// A path without quotes ends at the first space; the rest, without one pair of quotes
// around it, is the caption.
void ReadPlainPath(const std::string& text, std::size_t at, CommandLine& line) {
  const std::size_t space = text.find(' ', at);
  line.logPath = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
  if (space != std::string::npos) line.switches.windowCaption = CaptionFrom(text.substr(space + 1));
}

}  // namespace

CommandLine ParseCommandLine(const std::string& text, const std::string& programDirectory,
                             const std::function<bool(const std::string&)>& fileExists) {
  CommandLine line;
  line.makeTempCopy = !(text.size() >= 2 && text[0] == '/' && Upper(text[1]) == 'Z');

  if (text.empty()) {
    const std::string besideProgram = programDirectory + "INSTALL.LOG";
    if (fileExists(besideProgram)) {
      line.logPath = besideProgram;
      line.logBesideProgram = true;
    }
    return line;
  }

  std::size_t at = 0;
  SkipSpaces(text, at);
  while (at < text.size() && text[at] == '/' && ReadSwitch(text, at, line)) {
    SkipSpaces(text, at);
  }
  if (at >= text.size()) return line;
  if (line.switches.tempCopyMode) {
    line.logPath = text.substr(at);
  } else if (text[at] == '"') {
    ReadQuotedPath(text, at, line);
  } else {
    ReadPlainPath(text, at, line);
  }
  return line;
}

}  // namespace dellwyn
