/*
 * Checks API bearer tokens: the header's scheme is matched without regard to case, the token
 * compared byte by byte over the full length, and a candidate token tested for length and
 * printable characters. HexToken spells made tokens in lower-case hex.
 */
#include "access_token.h"

#include <cctype>

namespace korveld {

bool SameInConstantTime(const std::string& a, const std::string& b) {
  // Every byte of the longer one is looked at, whatever the other holds.
  const std::size_t length = a.size() > b.size() ? a.size() : b.size();
  // A length mismatch alone already makes the result false; the loop still runs to keep the
  // timing.
  unsigned difference = a.size() == b.size() ? 0u : 1u;
  for (std::size_t i = 0; i < length; ++i) {
    // The shorter string is padded with zeros, so the loop length depends only on the longer one.
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    difference |= static_cast<unsigned>(x ^ y);
  }
  return difference == 0;
}

bool AuthorizationNames(const std::string& headerValue, const std::string& token) {
  static const std::string kScheme = "bearer ";
  // An empty token never matches, even against a header of just the scheme.
  if (token.empty() || headerValue.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    // The scheme includes its single space, so "Bearer  TOKEN" with two spaces leaves a leading
    // blank in what is compared, and fails.
    if (std::tolower(static_cast<unsigned char>(headerValue[i])) != kScheme[i]) return false;
  }
  return SameInConstantTime(headerValue.substr(kScheme.size()), token);
}

bool UsableToken(const std::string& token) {
  if (token.size() < kShortestToken) return false;
  for (char c : token) {
    // Control characters, the space, DEL and bytes above 127 are all refused, whether char is
    // signed or not.
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

std::string HexToken(const unsigned char (&bytes)[16]) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    // The high nibble comes first, so byte 0xA7 gives "a7".
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace korveld
