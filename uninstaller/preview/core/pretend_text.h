// Text work the pretend machines share: the names under which their overlays keep paths and
// keys, and the wildcard match of directory listings.
#pragma once

#include <string>

namespace dellwyn {

// `text` with ASCII letters in lower case: paths and key names compare this way.
std::string FoldedText(const std::string& text);

// The part before the last backslash (empty without one), and the part after it.
std::string ParentPart(const std::string& path);
std::string LastPart(const std::string& path);

// True when the file name matches the pattern of a listing: "*" any run of characters, "?"
// any one, letters in any case; "*.*" matches every name, with or without a dot.
bool MatchesListPattern(const std::string& name, const std::string& pattern);

}  // namespace dellwyn
