// Comparing system texts (paths, key names) of the ANSI code page without regard to letter
// case, a whole character at a time: the second byte of a double-byte character is never
// folded as if it were a letter, as log_text.h's byte-by-byte comparisons fold it.
#pragma once

#include <string>

#include "text/character_scan.h"

namespace dellwyn {

// True when the texts hold the same characters, ASCII letters compared without regard to
// case. The second byte of a double-byte character is compared exactly, never case-folded.
bool SameCharactersIgnoringCase(const std::string& a, const std::string& b, const LeadBytes& leadBytes);

// True when `text` begins with `prefix` in the sense of SameCharactersIgnoringCase, ending on
// a character boundary of `text`.
bool StartsWithCharactersIgnoringCase(const std::string& text, const std::string& prefix, const LeadBytes& leadBytes);

}  // namespace dellwyn
