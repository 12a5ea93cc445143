// How a network sign's port name is read: the server and the TCP port, or a refusal that
// opens nothing.
#include "network_port_name.h"

#include <gtest/gtest.h>

#include <string>

namespace korvelsend {
namespace {

TEST(NetworkPortNameTest, ServerAndTcpPort) {
  const struct {
    const char* given;
    const char* host;
    const char* service;
  } cases[] = {
      {"socket://sign-server.example:4001", "sign-server.example", "4001"},
      {"SOCKET://10.0.0.7:23", "10.0.0.7", "23"},
      {"socket://localhost:1", "localhost", "1"},
      {"socket://[::1]:65535", "::1", "65535"},
      {"socket://[fe80::20c:29ff:fe9a:1]:4001", "fe80::20c:29ff:fe9a:1", "4001"},
      {"socket://[::ffff:192.168.1.9]:4001", "::ffff:192.168.1.9", "4001"},
      {"socket://hall_b:04001", "hall_b", "4001"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_TRUE(IsNetworkPortName(c.given)) << c.given;
    const std::optional<NetworkPort> port = ParseNetworkPort(c.given, &error);
    ASSERT_TRUE(port) << c.given << ": " << error;
    EXPECT_EQ(port->host, c.host) << c.given;
    EXPECT_EQ(port->service, c.service) << c.given;
  }
}

TEST(NetworkPortNameTest, MalformedNamesAreRefused) {
  const char* cases[] = {
      "socket://",                        // nothing
      "socket://host",                    // no port
      "socket://host:",                   // empty port
      "socket://:4001",                   // no server
      "socket://host:0",                  // port out of range
      "socket://host:65536",
      "socket://host:40x1",
      "socket://host:4001/path",          // more than a port
      "socket://host:4001?logging=debug",
      "socket://::1:4001",                // an IPv6 address needs its brackets
      "socket://[::1]4001",
      "socket://[::1:4001",
      "socket://[]:4001",
      "socket://[host]:4001",             // brackets hold an IPv6 address only
      "socket://[fe80::1%eth0]:4001",
      "socket://user@host:4001",          // no user part, blanks or other signs
      "socket://two words:4001",
      "socket://host\n:4001",
  };
  for (const char* given : cases) {
    std::string error;
    EXPECT_FALSE(ParseNetworkPort(given, &error)) << given;
    EXPECT_NE(error.find("socket://HOST:PORT"), std::string::npos) << given << ": " << error;
  }
}

TEST(NetworkPortNameTest, OnlyTheSchemeMakesANetworkPort) {
  for (const char* local : {"COM1", "/dev/ttyUSB0", "socket:/host:1", "sockets://host:1", "\\\\.\\COM12"}) {
    EXPECT_FALSE(IsNetworkPortName(local)) << local;
  }
}

}  // namespace
}  // namespace korvelsend
