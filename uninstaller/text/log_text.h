#pragma once

#include <cstddef>
#include <string>

namespace dellwyn {

// Case-insensitive comparisons byte by byte, the one copy the reader, the engine and the tests'
// fake machines share. Letters are folded in the ASCII range only: the same rule in both
// builds and for every code page. They know nothing of double-byte characters: a second byte
// with the code of an ASCII letter is folded like the letter, so two different double-byte
// characters can compare equal; text_case.h compares whole characters of a code page
// instead. The reader's record indexes (record_index.h) hash texts folded by this same rule:
// a record they find is one that SameBytesIgnoringCase calls equal.
inline char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string FoldedCopy(const std::string& text);
bool SameBytesIgnoringCase(const std::string& a, const std::string& b);
// True when `text` begins with `prefix`, compared over the prefix's length.
bool StartsWithBytesIgnoringCase(const std::string& text, const std::string& prefix);
bool EndsWithBytesIgnoringCase(const std::string& text, const std::string& suffix);
// True when the first min(len a, len b) characters agree.
bool AgreeOverShorter(const std::string& a, const std::string& b);

// The text with each control character (NUL included) shown as "<0xHH>", so that a line of
// the log can be written into another text file as one line.
std::string VisibleText(const std::string& text);

// The decimal number at the start of `text` as the C library's atoi reads it: leading
// blanks, an optional sign, then digits; 0 when there are none. Out-of-range values wrap.
long DecimalPrefix(const std::string& text);

}  // namespace dellwyn
