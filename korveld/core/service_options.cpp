/*
 * Reads korveld's command line into ServiceOptions and holds the small parsers and helpers that it
 * and the service use. ParseServiceOptions walks the arguments once, taking a value either after
 * "=" or from the next argument. It hands each value to ParseListenAddress, ParseDailyTime, the
 * sender's own parsers or Number, and stops at the first mistake with a message in `error`.
 * UrlHost, DefaultTokenFile and SecondsUntil are used later, when the service binds, finds its
 * token and schedules the daily clock.
 */
#include "service_options.h"

#include <cstdlib>

#include "message_pace.h"
#include "sender_options.h"

namespace korveld {
namespace {

// Only unsigned decimal digits pass, with no sign or space, and the length cap keeps strtol far
// from overflow; leading zeros are plain digits, so Number("080", 5, 0, 65535) gives 80.
std::optional<long> Number(const std::string& text, std::size_t mostDigits, long low, long high) {
  if (text.empty() || text.size() > mostDigits) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ListenAddress> ParseListenAddress(const std::string& text) {
  // The last colon splits host from port, so the colons inside a bracketed IPv6 host stay with it:
  // "[::1]:8080" splits at 5 into "[::1]" and "8080". A colon at 0 means an empty host and is
  // refused, which lets host.front() below rely on a non-empty host.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::string host = text.substr(0, colon);
  const std::optional<long> port = Number(text.substr(colon + 1), 5, 0, 65535);
  if (!port) return std::nullopt;
  if (host.front() == '[') {
    // A bracketed host needs "[" plus at least one character plus "]": "[]" is refused, and
    // "[::1]" becomes "::1".
    if (host.size() < 3 || host.back() != ']') return std::nullopt;
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    return std::nullopt;  // an IPv6 address goes in brackets
  }
  return ListenAddress{host, static_cast<int>(*port)};
}

std::optional<DailyTime> ParseDailyTime(const std::string& text) {
  // Exactly two digits on each side: "07:30" gives 7 and 30, while "7:30" is refused by its
  // length.
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  const std::optional<long> hour = Number(text.substr(0, 2), 2, 0, 23);
  const std::optional<long> minute = Number(text.substr(3, 2), 2, 0, 59);
  if (!hour || !minute) return std::nullopt;
  return DailyTime{static_cast<int>(*hour), static_cast<int>(*minute)};
}

std::string UrlHost(const std::string& host, int port) {
  // A host with a colon can only be IPv6 here and needs its brackets back, so ("::1", 8080) gives
  // "[::1]:8080".
  const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return shown + ":" + std::to_string(port);
}

std::string DefaultTokenFile(const char* xdgConfigHome, const char* home) {
  // A relative XDG_CONFIG_HOME is passed over as if unset, and the search falls through to HOME.
  if (xdgConfigHome && *xdgConfigHome == '/') return std::string(xdgConfigHome) + "/korveld/token";
  if (home && *home) return std::string(home) + "/.config/korveld/token";
  return std::string();
}

long SecondsUntil(const DailyTime& daily, long nowSeconds) {
  const long kDay = 24 * 3600;
  const long due = daily.hour * 3600L + daily.minute * 60L;
  // In C++, % keeps the sign of the left side, so wait lies between minus one day and one day. At
  // 03:00 with now 04:00, (10800 - 14400) % 86400 is -3600, and adding a day gives 82800. Zero,
  // the due second itself, also gets a whole day.
  long wait = (due - nowSeconds) % kDay;
  if (wait <= 0) wait += kDay;
  return wait;
}

std::optional<ServiceOptions> ParseServiceOptions(const std::vector<std::string>& args, std::string* error) {
  ServiceOptions options;
  auto refuse = [error](const std::string& why) {
    *error = why;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    const std::size_t equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == "-h" || name == "--help") {
      options.help = true;
      continue;
    }
    static const char* const kValued[] = {"--port", "--listen", "--token-file", "--pace", "--clock-daily",
                                          "--clock-signs", "--queue"};
    bool known = false;
    for (const char* valued : kValued) known = known || name == valued;
    if (!known) return refuse(name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument \"" + name + "\"");
    if (!value) {
      if (i + 1 >= args.size()) return refuse(name + " needs a value");
      // The next argument is taken as the value whatever it looks like, so "--port --queue" sets
      // the port to "--queue".
      value = args[++i];
    }
    const std::string& v = *value;
    if (name == "--port") {
      if (v.empty()) return refuse("--port needs a port name");
      options.port = v;
    } else if (name == "--listen") {
      const std::optional<ListenAddress> listen = ParseListenAddress(v);
      if (!listen) return refuse("bad --listen \"" + v + "\": give ADDRESS:PORT, such as 127.0.0.1:8080 or [::1]:8080");
      options.listen = *listen;
    } else if (name == "--token-file") {
      if (v.empty()) return refuse("--token-file needs a file name");
      options.tokenFile = v;
    } else if (name == "--pace") {
      options.paceMs = signlink::ParsePaceMs(v);
      if (!options.paceMs) return refuse("bad pace \"" + v + "\": give the pause before each message byte, 1 to 100 ms");
    } else if (name == "--clock-daily") {
      options.clockDaily = ParseDailyTime(v);
      if (!options.clockDaily) return refuse("bad --clock-daily \"" + v + "\": give the local time as HH:MM");
    } else if (name == "--clock-signs") {
      const std::optional<std::vector<int>> signs = korvelsend::ParseSignList(v);
      if (!signs) return refuse("bad --clock-signs \"" + v + "\": give 1 to 6, a list such as 1,3,5, or all");
      // This is accepted even without --clock-daily; only the daily clock reads it.
      options.clockSigns = *signs;
    } else if (name == "--queue") {
      const std::optional<long> queue = Number(v, 2, 1, 64);
      if (!queue) return refuse("bad --queue \"" + v + "\": give 1 to 64");
      options.queue = static_cast<std::size_t>(*queue);
    }
  }
  // Help is answered without --port, but only after every argument has been parsed: a mistake
  // anywhere still refuses, even beside --help.
  if (options.help) return options;
  if (options.port.empty()) return refuse("no port: give --port, a tty such as /dev/ttyUSB0 or socket://HOST:PORT");
  return options;
}

std::string UsageText() {
  return R"(Usage: korveld --port PORT [--listen ADDRESS:PORT] [--token-file FILE] [--pace MS]
               [--clock-daily HH:MM [--clock-signs LIST]] [--queue N]

Serves a page and a JSON API for Korvel LED signs on one serial line, beside it.

  --port PORT          the signs' line: a tty such as /dev/ttyUSB0 (9600 baud, 8N1), or
                       socket://HOST:PORT for a network serial server in raw TCP mode
  --listen ADDR:PORT   where the page and the API are served (default 127.0.0.1:8080);
                       an IPv6 address in brackets, [::1]:8080; port 0 takes a free one
  --token-file FILE    the token every API call must carry (default
                       $XDG_CONFIG_HOME/korveld/token or ~/.config/korveld/token);
                       made, with a new random token printed once, when missing
  --pace MS            the pause before each message byte, 1 to 100 ms (default 16)
  --clock-daily HH:MM  set the signs' clocks every day at this local time, with the
                       server's own time zone and daylight-saving dates
  --clock-signs LIST   the signs the daily clock sets: 1 to 6, 1,3,5 or all (default all)
  --queue N            how many actions may wait for the line, 1 to 64 (default 8)
  -h, --help           this text

Calls (each needs "Authorization: Bearer TOKEN"):
  POST /api/message   {"text": "...", "signs": [1, 3] | "all", "speed": 3, "clock": true, ...}
  POST /api/clock     {"signs": ..., "time": "YYYY-MM-DD HH:MM:SS", "zone": "+1", "h12": false,
                       "dstStart": "YYYY-MM-DDTHH", "dstEnd": "YYYY-MM-DDTHH"}
  POST /api/set-id    {"id": "0A"}
  GET  /api/status
)";
}

}  // namespace korveld
