// The token every call of the API must carry, "Authorization: Bearer TOKEN".
#pragma once

#include <string>

namespace korveld {

// The fewest characters a token may have (a made one has 32 hex digits, 128 bits).
const std::size_t kShortestToken = 16;

// Whether the header's value names `token` with the Bearer scheme (the scheme's name in any
// case, as HTTP allows). The tokens are compared in a time that does not depend on where they
// first differ, so that a caller cannot find the token a character at a time.
bool AuthorizationNames(const std::string& headerValue, const std::string& token);

// Two byte strings compared in a time that depends only on their lengths.
bool SameInConstantTime(const std::string& a, const std::string& b);

// A token as a file may hold it: printable ASCII without blanks, at least kShortestToken long.
bool UsableToken(const std::string& token);

// 16 bytes as 32 lower-case hex digits.
std::string HexToken(const unsigned char (&bytes)[16]);

}  // namespace korveld
