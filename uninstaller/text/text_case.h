// Comparing system texts (paths, key names) of the ANSI code page without regard to letter
// case, a whole character at a time.
#pragma once

#include <string>

#include "character_scan.h"

namespace dellwyn {

// True when the texts hold the same characters, ASCII letters compared without regard to
// case. The second byte of a double-byte character is compared exactly, never case-folded.
bool SameTextIgnoringCase(const std::string& a, const std::string& b, const LeadBytes& leadBytes);

// True when `text` begins with `prefix` in the sense of SameTextIgnoringCase, ending on a
// character boundary of `text`.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix, const LeadBytes& leadBytes);

}  // namespace dellwyn
