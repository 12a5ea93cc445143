// The link information the log keeps for a shortcut it made: seven fields between vertical
// bars — target, working directory, icon file, icon index, show command, hot key, arguments.
// Repair makes the shortcut again from them.
#pragma once

#include <string>
#include <string_view>

namespace dellwyn {

struct ShortcutLink {
  std::string target;
  std::string workingDirectory;
  std::string iconFile;
  int iconIndex = 0;
  int showCommand = 0;  // only the low three bits: the shell link holds no more
  int hotKey = 0;       // set on the link only when its low byte (the key) is not 0
  std::string arguments;
};

// Takes the field that begins at `position`: blanks before it skipped, the characters up to
// the next bar (or the end), one trailing blank dropped; `position` moves past the bar.
std::string NextLinkField(std::string_view text, std::size_t& position);

// The fields of a link information text in their order; numbers read as decimal numbers
// (a field that does not begin with one reads 0).
ShortcutLink ParseShortcutLink(std::string_view text);

}  // namespace dellwyn
