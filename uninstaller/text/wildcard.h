// The match of a directory listing's pattern, as Windows lists files.
#pragma once

#include <string>

namespace dellwyn {

// True when the file name matches the pattern of a listing: "*" any run of characters, "?"
// any one, ASCII letters in any case; "*.*" matches every name, with or without a dot. Takes
// time in proportion to the product of the lengths, whatever the stars.
bool MatchesWildcard(const std::string& name, const std::string& pattern);

}  // namespace dellwyn
