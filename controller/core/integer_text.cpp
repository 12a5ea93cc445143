/*
 * Parses a settings value into an int and returns the fallback for anything it does not accept. It
 * allows surrounding blanks and tabs, a sign, and a "$" or "0x" hex prefix.
 */
#include "integer_text.h"

#include <cstdint>

namespace korvel {

int ParseIntegerOr(const std::string& text, int fallback) {
  std::size_t begin = text.find_first_not_of(" \t");
  std::size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return fallback;
  const std::string s = text.substr(begin, end - begin + 1);

  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digits after it, such as "-" or "0x", gives the fallback.
  if (i >= s.size()) return fallback;

  std::int64_t value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return fallback;
    }
    value = value * base + digit;
    // The bound is 2^31 so that "-2147483648" still parses; the range check after negating then
    // rejects "+2147483648".
    if (value > 0x80000000LL) return fallback;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return fallback;
  return static_cast<int>(value);
}

}  // namespace korvel
