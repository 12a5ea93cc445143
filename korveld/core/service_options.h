// korveld's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korveld {

struct ListenAddress {
  std::string host = "127.0.0.1";  // without brackets: "::1"
  int port = 8080;                 // 0: any free port (the one taken is printed)
};

struct DailyTime {
  int hour = 0;
  int minute = 0;
};

struct ServiceOptions {
  bool help = false;
  std::string port;                      // as korvelsend takes it: a tty or socket://HOST:PORT
  ListenAddress listen;
  std::string tokenFile;                 // empty: the default in the user's configuration folder
  std::optional<unsigned> paceMs;        // --pace, as korvelsend's
  std::optional<DailyTime> clockDaily;   // --clock-daily HH:MM
  std::vector<int> clockSigns{1, 2, 3, 4, 5, 6};  // the signs the daily clock sets
  std::size_t queue = 8;                 // actions that may wait for the line
};

// Parses the arguments after the program name; nothing, with the reason in `error`, on a
// mistake.
std::optional<ServiceOptions> ParseServiceOptions(const std::vector<std::string>& args, std::string* error);

// "127.0.0.1:8080", "[::1]:8080", "localhost:80", "0.0.0.0:0".
std::optional<ListenAddress> ParseListenAddress(const std::string& text);

// "HH:MM", 00:00 to 23:59.
std::optional<DailyTime> ParseDailyTime(const std::string& text);

// How the address is written in a URL: "127.0.0.1:8080", "[::1]:8080".
std::string UrlHost(const std::string& host, int port);

// The token file when none is given: $XDG_CONFIG_HOME/korveld/token, else
// $HOME/.config/korveld/token; empty when neither is set.
std::string DefaultTokenFile(const char* xdgConfigHome, const char* home);

// Seconds from the local time `nowSeconds` (seconds since midnight) to the next `daily`,
// a whole day when it is now.
long SecondsUntil(const DailyTime& daily, long nowSeconds);

std::string UsageText();

}  // namespace korveld
