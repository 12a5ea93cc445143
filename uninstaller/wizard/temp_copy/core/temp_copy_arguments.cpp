/*
 * Builds the temporary copy's command line from two target paths and reads the paths back out of
 * it. TempCopyArguments puts each path in double quotes after the /z switch. TempCopyTargetsOf
 * calls NextWord twice on one shared position, so the second call starts where the first one
 * ended.
 */
#include "wizard/temp_copy/core/temp_copy_arguments.h"

namespace dellwyn {
namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The word that begins at or after `at`, which moves past it; empty at the end of the text.
std::string NextWord(const std::string& text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  if (at >= text.size()) return std::string();
  std::size_t end;
  std::string word;
  // An unclosed quote takes the rest of the text as the word, and `at` steps past the closing
  // quote only when there is one.
  if (text[at] == '"') {
    end = text.find('"', at + 1);
    if (end == std::string::npos) end = text.size();
    word = text.substr(at + 1, end - at - 1);
    at = end < text.size() ? end + 1 : end;
  } else {
    end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    word = text.substr(at, end - at);
    at = end;
  }
  return word;
}

}  // namespace

std::string TempCopyArguments(bool restartAfterwards, const TempCopyTargets& targets) {
  return std::string("/z") + (restartAfterwards ? "1" : "") + " " + Quoted(targets.uninstaller) + " " +
         Quoted(targets.appDir);
}

TempCopyTargets TempCopyTargetsOf(const std::string& arguments) {
  std::size_t at = 0;
  TempCopyTargets targets;
  targets.uninstaller = NextWord(arguments, at);
  targets.appDir = NextWord(arguments, at);
  return targets;
}

}  // namespace dellwyn
