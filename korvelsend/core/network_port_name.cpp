#include "network_port_name.h"

namespace korvelsend {
namespace {

const char kScheme[] = "socket://";
// The length without the array's terminating NUL.
const std::size_t kSchemeLength = sizeof kScheme - 1;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letters, digits, dots, hyphens and underscores: a host name or an IPv4 address. Anything
// else (blanks, "@", "/", "%") would let the name mean something else to the resolver.
bool IsHostName(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (const char c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

// Hexadecimal digits, colons and the dots of an embedded IPv4 address.
bool IsIpv6Literal(const std::string& host) {
  if (host.find(':') == std::string::npos) return false;
  for (const char c : host) {
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
                         c == '.';
    if (!allowed) return false;
  }
  return true;
}

std::optional<std::string> TcpPortNumber(const std::string& digits) {
  // At most five digits, so stol cannot overflow. Leading zeros are dropped on the way back:
  // "04001" becomes "4001".
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const long number = std::stol(digits);
  if (number < 1 || number > 65535) return std::nullopt;
  return std::to_string(number);
}

// Always returns none, so each failing branch can return its result directly.
std::optional<NetworkPort> Refused(const std::string& given, std::string* error) {
  *error = "bad port \"" + given + "\": give socket://HOST:PORT (an IPv6 address in brackets, "
           "socket://[::1]:4001), PORT 1 to 65535";
  return std::nullopt;
}

}  // namespace

bool IsNetworkPortName(const std::string& given) {
  if (given.size() < kSchemeLength) return false;
  for (std::size_t i = 0; i < kSchemeLength; ++i) {
    if (Lower(given[i]) != kScheme[i]) return false;
  }
  return true;
}

std::optional<NetworkPort> ParseNetworkPort(const std::string& given, std::string* error) {
  if (!IsNetworkPortName(given)) return Refused(given, error);
  const std::string rest = given.substr(kSchemeLength);
  NetworkPort port;
  std::size_t colon;
  // For "[::1]:4001" the host is "::1" and the colon is at index 5. An empty pair of brackets or
  // an IPv4 address inside them fails, because IsIpv6Literal requires a colon.
  if (!rest.empty() && rest[0] == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string::npos) return Refused(given, error);
    port.host = rest.substr(1, close - 1);
    if (!IsIpv6Literal(port.host)) return Refused(given, error);
    colon = close + 1;
    if (colon >= rest.size() || rest[colon] != ':') return Refused(given, error);
  } else {
    // The last colon, so "example:4001" gives host "example". Hosts holding further colons, or an
    // empty host, are then rejected by IsHostName.
    colon = rest.rfind(':');
    if (colon == std::string::npos) return Refused(given, error);
    port.host = rest.substr(0, colon);
    if (!IsHostName(port.host)) return Refused(given, error);
  }
  const std::optional<std::string> service = TcpPortNumber(rest.substr(colon + 1));
  if (!service) return Refused(given, error);
  port.service = *service;
  return port;
}

}  // namespace korvelsend
