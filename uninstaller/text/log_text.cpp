/*
 * Case-insensitive byte comparisons, a printable form of log text and an atoi-style number reader.
 * Each comparison folds both sides with FoldCase, one byte at a time. SameBytesIgnoringCase and
 * EndsWithBytesIgnoringCase both reduce to StartsWithBytesIgnoringCase once the lengths have been
 * checked.
 */
#include "text/log_text.h"

#include <cstdint>

namespace dellwyn {

std::string FoldedCopy(const std::string& text) {
  std::string folded = text;
  for (char& c : folded) c = FoldCase(c);
  return folded;
}

bool SameBytesIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && StartsWithBytesIgnoringCase(a, b);
}

bool StartsWithBytesIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
  }
  return true;
}

bool EndsWithBytesIgnoringCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  // The tail is cut to the suffix's length, so the equal-length check in SameBytesIgnoringCase
  // always passes here.
  return SameBytesIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

bool AgreeOverShorter(const std::string& a, const std::string& b) {
  // The longer text is tested for the shorter as a prefix: "ab" and "ABC" agree, and an empty text
  // agrees with any text.
  return a.size() < b.size() ? StartsWithBytesIgnoringCase(b, a) : StartsWithBytesIgnoringCase(a, b);
}

std::string VisibleText(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string visible;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above pass unchanged; only 0x00 to 0x1F and 0x7F are escaped, so LF
    // becomes "<0x0A>".
    if (byte >= 0x20 && byte != 0x7F) {
      visible += c;
      continue;
    }
    visible += "<0x";
    visible += kDigits[byte >> 4];
    visible += kDigits[byte & 0xF];
    visible += '>';
  }
  return visible;
}

long DecimalPrefix(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Unsigned arithmetic: an over-long number wraps instead of overflowing.
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (negative) value = 0u - value;
  // Examples: "  -12abc" gives -12, "x5" gives 0, and "4294967297" wraps to 1. "2147483648"
  // becomes -2147483648 through the 32-bit signed conversion.
  return static_cast<long>(static_cast<std::int32_t>(value));
}

}  // namespace dellwyn
