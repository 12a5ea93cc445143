/*
 * Case-blind comparison of code-page texts that steps through whole characters with NextCharacter.
 * Only single-byte characters are folded; double-byte characters must match byte for byte.
 */
#include "text/text_case.h"

#include <cstddef>

namespace dellwyn {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool StartsWithCharactersIgnoringCase(const std::string& text, const std::string& prefix, const LeadBytes& leadBytes) {
  if (prefix.size() > text.size()) return false;
  std::size_t at = 0;
  while (at < prefix.size()) {
    const std::size_t next = NextCharacter(text, at, leadBytes);
    // A character of `text` that runs past the prefix's end means the prefix ends in the middle of
    // a character: no match.
    if (next > prefix.size()) return false;
    if (next - at == 1) {
      if (Upper(text[at]) != Upper(prefix[at])) return false;
    } else if (text.compare(at, next - at, prefix, at, next - at) != 0) {
      return false;
    }
    at = next;
  }
  return true;
}

bool SameCharactersIgnoringCase(const std::string& a, const std::string& b, const LeadBytes& leadBytes) {
  return a.size() == b.size() && StartsWithCharactersIgnoringCase(a, b, leadBytes);
}

}  // namespace dellwyn
