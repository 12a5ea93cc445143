// The service's token file: read when it exists, made when it does not.
#pragma once

#include <string>

namespace korveld {

struct TokenFile {
  std::string token;
  bool made = false;   // made just now: the caller prints the token, this once
  std::string error;   // why there is no token
};

// Reads the token from `path`, which must be a regular file of this user that no one else may
// read or write (mode 0600 or stricter), holding one token of printable characters. When the
// file does not exist it is made (its folder too, mode 0700) with mode 0600 and a new token of
// 128 random bits from the system's cryptographic source, as 32 hex digits.
TokenFile LoadOrMakeToken(const std::string& path);

}  // namespace korveld
