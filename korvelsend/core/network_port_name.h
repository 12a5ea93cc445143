// Signs behind a serial device server in raw TCP mode: the port is named
// "socket://HOST:PORT", the spelling serial tools use for such servers. HOST is a name, an
// IPv4 address, or an IPv6 address in brackets ("socket://[fe80::1]:4001").
#pragma once

#include <optional>
#include <string>

namespace korvelsend {

struct NetworkPort {
  std::string host;     // without the brackets of an IPv6 address
  std::string service;  // the TCP port's decimal number, 1 to 65535
};

// Whether `given` names a network port at all ("socket://" in any case).
bool IsNetworkPortName(const std::string& given);

// The server and TCP port of a network port name; none, with the reason in `error`, when
// `given` is not a well-formed one.
std::optional<NetworkPort> ParseNetworkPort(const std::string& given, std::string* error);

}  // namespace korvelsend
