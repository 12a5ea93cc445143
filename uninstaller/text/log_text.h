#pragma once

#include <cstddef>
#include <string>

namespace dellwyn {

// Case-insensitive text comparisons, the one copy the reader, the engine and the tests' made-up
// machines share. Letters are folded in the ASCII range only: the same rule in both builds
// and for every code page.
inline char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string FoldedCopy(const std::string& text);
bool EqualsNoCase(const std::string& a, const std::string& b);
// True when `text` begins with `prefix`, compared over the prefix's length.
bool StartsWithNoCase(const std::string& text, const std::string& prefix);
bool EndsWithNoCase(const std::string& text, const std::string& suffix);
// True when the first min(len a, len b) characters agree.
bool AgreeOverShorter(const std::string& a, const std::string& b);

// The text with each control character (NUL included) shown as "<0xHH>", so that a line of
// the log can be written into another text file as one line.
std::string VisibleText(const std::string& text);

// The decimal number at the start of `text` as the C library's atoi reads it: leading
// blanks, an optional sign, then digits; 0 when there are none. Out-of-range values wrap.
long DecimalPrefix(const std::string& text);

}  // namespace dellwyn
