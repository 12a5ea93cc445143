/*
 * Turns the sender's argument list into SenderOptions, and offers the single-value parsers to
 * other callers so that they keep the same limits. ParseSenderOptions first has the Parser walk
 * the arguments one at a time. Each value option goes through a map from its name to a lambda,
 * which writes straight into the options and notes which options were seen. Only after that are
 * the options checked against each other: what must go alone, what belongs to --clock or
 * --message, and whether a port is needed. AllDigits, NumberIn and Split sit under every value
 * parser, so every number is plain decimal digits with a cap on their count and a range.
 */
#include "sender_options.h"

#include <cstdlib>
#include <functional>
#include <map>

#include "message_pace.h"
#include "time_zones.h"

namespace korvelsend {
namespace {

// MessageTextProblem compares this against the text after line breaks are dropped; its refusal
// text spells out the 300, so the two change together.
const std::size_t kMaxMessageLength = 300;  // as the window's editor counts

bool AllDigits(const std::string& text) {
  // The empty text is refused here, so NumberIn never hands "" to atoi, which would read it as 0;
  // a sign or a blank also fails, so "+1" and " 1" are not numbers.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A decimal number of at most `maxDigits` digits within [low, high].
std::optional<int> NumberIn(const std::string& text, std::size_t maxDigits, int low, int high) {
  // The digit cap is checked before atoi, which keeps the value well inside int; leading zeros
  // count as digits, so NumberIn("07", 2, 1, 12) gives 7 but NumberIn("007", 2, 1, 12) fails.
  if (!AllDigits(text) || text.size() > maxDigits) return std::nullopt;
  const int value = std::atoi(text.c_str());
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Empty fields are kept: "1,,3" gives {"1", "", "3"}, "1," gives {"1", ""} and "" gives {""}, so
// an empty field reaches NumberIn and is refused there rather than skipped.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

}  // namespace

std::optional<std::vector<int>> ParseSignList(const std::string& text) {
  // Only the exact lower-case "all" expands, to signs 1 to 6 in order; "ALL" goes the number path
  // and fails.
  if (text == "all") return std::vector<int>{1, 2, 3, 4, 5, 6};
  std::vector<int> signs;
  for (const std::string& part : Split(text, ',')) {
    // Each part is one or two digits from 1 to 6, so "06" is taken as 6.
    const std::optional<int> sign = NumberIn(part, 2, 1, 6);
    if (!sign) return std::nullopt;
    // A sign named twice refuses the whole list: "1,3,1" gives nothing; the order given is kept,
    // so "3,1" gives {3, 1}.
    for (int named : signs) {
      if (named == *sign) return std::nullopt;
    }
    signs.push_back(*sign);
  }
  return signs;
}

namespace {

// "YYYY-MM-DD", a real date with a year the window's lists offer.
std::optional<korvel::CalendarDate> ParseDate(const std::string& text) {
  const std::vector<std::string> parts = Split(text, '-');
  // The year must be exactly four characters, but month and day may be one or two digits, so
  // "2024-3-5" passes.
  if (parts.size() != 3 || parts[0].size() != 4) return std::nullopt;
  const std::optional<int> year = NumberIn(parts[0], 4, 2000, 2099);
  const std::optional<int> month = NumberIn(parts[1], 2, 1, 12);
  if (!year || !month) return std::nullopt;
  // The day's upper bound needs the year and month, which is why they are checked first:
  // "2023-02-29" fails, and "2024-02-29" passes because DaysInMonth gives 29 for that month.
  const std::optional<int> day = NumberIn(parts[2], 2, 1, korvel::DaysInMonth(*year, *month));
  if (!day) return std::nullopt;
  return korvel::CalendarDate{*year, *month, *day};
}

}  // namespace

std::optional<LocalClockTime> ParseLocalTime(const std::string& text) {
  // The first space or 'T' separates date from time, so both "2024-03-10 08:30" and
  // "2024-03-10T08:30" are read.
  const std::size_t gap = text.find_first_of(" T");
  if (gap == std::string::npos) return std::nullopt;
  const std::optional<korvel::CalendarDate> date = ParseDate(text.substr(0, gap));
  const std::vector<std::string> parts = Split(text.substr(gap + 1), ':');
  // The date's result is checked here together with the time's shape; two parts mean no seconds,
  // three mean seconds, anything else fails.
  if (!date || parts.size() < 2 || parts.size() > 3) return std::nullopt;
  for (const std::string& part : parts) {
    // Every time part must be exactly two characters, so "8:30" is refused even though NumberIn
    // alone would take one digit.
    if (part.size() != 2) return std::nullopt;
  }
  const std::optional<int> hour = NumberIn(parts[0], 2, 0, 23);
  const std::optional<int> minute = NumberIn(parts[1], 2, 0, 59);
  // Missing seconds count as zero: "2024-03-10T08:30" gives 08:30:00.
  const std::optional<int> second = parts.size() == 3 ? NumberIn(parts[2], 2, 0, 59) : std::optional<int>(0);
  if (!hour || !minute || !second) return std::nullopt;
  return LocalClockTime{*date, *hour, *minute, *second};
}

std::optional<DaylightRow> ParseDaylightRow(const std::string& text) {
  DaylightRow row;
  // A text of exactly four characters is read as a bare year; month stays 0, which leaves the row
  // unset for that year.
  if (text.size() == 4) {
    row.year = NumberIn(text, 4, 2000, 2099);
    if (!row.year) return std::nullopt;
    return row;
  }
  const std::size_t gap = text.find_first_of(" T");
  if (gap == std::string::npos) return std::nullopt;
  const std::optional<korvel::CalendarDate> date = ParseDate(text.substr(0, gap));
  // Everything after the gap must be the hour alone: "2024-03-31T02" gives hour 2, while
  // "2024-03-31T02:00" fails because of the colon.
  const std::optional<int> hour = NumberIn(text.substr(gap + 1), 2, 0, 23);
  if (!date || !hour) return std::nullopt;
  row.year = date->year;
  row.month = date->month;
  row.day = date->day;
  row.hour = *hour;
  return row;
}

std::optional<int> ParseNewId(const std::string& text) {
  // Only one or two hex digits of either case, so the value can be at most 0xFF = 255: "0a" gives
  // 10 and "FF" gives 255.
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return std::nullopt;
    value = value * 16 + digit;
  }
  // "0" and "00" parse to 0 and are refused; the lowest ID is 1.
  if (value < 1) return std::nullopt;
  return value;
}

namespace {

// Reads the options one by one; the checks between options come after.
class Parser {
 public:
  // The lambdas in valueOptions_ capture this, so a copied Parser would still write through the
  // original's members; it is used only where it is built.
  explicit Parser(SenderOptions& options) : options_(options) {}

  bool Take(const std::vector<std::string>& args, std::string* error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      std::string name = args[i];
      std::optional<std::string> value;
      const std::size_t equals = name.find('=');
      // Only arguments that begin with "--" are split at the first '=', so "--sign=1,3" gives name
      // "--sign" and value "1,3", while "-x=y" stays whole and is reported as unknown.
      if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
      }
      if (name == "-h" || name == "--help") { options_.help = true; continue; }
      if (name == "--print") { options_.print = true; continue; }
      if (name == "--clock") { options_.clock = true; continue; }
      // --12h is noted as a clock detail, so that ParseSenderOptions refuses it when --clock is
      // missing.
      if (name == "--12h") { options_.twelveHour = true; clockDetail_ = name; continue; }
      const auto handler = valueOptions_.find(name);
      if (handler == valueOptions_.end()) {
        *error = name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument \"" + name + "\"";
        return false;
      }
      if (!value) {
        if (i + 1 >= args.size()) {
          *error = name + " needs a value";
          return false;
        }
        // The next argument is taken as the value whatever it looks like, so "--message --clock"
        // sends the text "--clock" and --clock is not set.
        value = args[++i];
      }
      // A handler overwrites what an earlier one wrote, so for a repeated option the last one
      // wins; a second --sign replaces the first list instead of adding to it.
      if (!handler->second(*value, error)) return false;
    }
    return true;
  }

  // Names of the clock step's own options seen, for the check that --clock came with them.
  const std::string& ClockDetail() const { return clockDetail_; }
  bool SignsGiven() const { return signsGiven_; }
  bool SpeedGiven() const { return speedGiven_; }
  // --pace has no flag of its own; it counts as given once paceMs holds a value, which happens
  // only when the parse succeeded.
  bool PaceGiven() const { return options_.paceMs.has_value(); }

 private:
  using Handler = std::function<bool(const std::string& value, std::string* error)>;

  bool Fail(std::string* error, const std::string& why) {
    *error = why;
    return false;
  }

  SenderOptions& options_;
  // Only the last clock detail seen is kept; it names the option in the refusal "... belongs to
  // --clock".
  std::string clockDetail_;
  bool signsGiven_ = false;
  bool speedGiven_ = false;
  std::map<std::string, Handler> valueOptions_{
      {"--port", [this](const std::string& v, std::string* e) {
         if (v.empty()) return Fail(e, "--port needs a port name");
         options_.port = v;
         return true;
       }},
      {"--sign", [this](const std::string& v, std::string* e) {
         const auto signs = ParseSignList(v);
         if (!signs) return Fail(e, "bad sign \"" + v + "\": give 1 to 6, a list such as 1,3,5, or all");
         options_.signs = *signs;
         signsGiven_ = true;
         return true;
       }},
      {"--speed", [this](const std::string& v, std::string* e) {
         // The speed is a single digit between kSlowestSpeed and kFastestSpeed, so "03" fails on
         // its length.
         const auto speed = NumberIn(v, 1, kSlowestSpeed, kFastestSpeed);
         if (!speed) return Fail(e, "bad speed \"" + v + "\": give 1 (slow) to 5 (fast)");
         options_.speed = *speed;
         speedGiven_ = true;
         return true;
       }},
      {"--pace", [this](const std::string& v, std::string* e) {
         // The parse result is stored as it comes, so a bad pace leaves paceMs empty and the
         // refusal follows.
         options_.paceMs = signlink::ParsePaceMs(v);
         if (!options_.paceMs) return Fail(e, "bad pace \"" + v + "\": give the pause before each message byte, 1 to 100 ms");
         return true;
       }},
      {"--message", [this](const std::string& v, std::string*) {
         options_.message = true;
         // "-" means the text comes from standard input; messageText stays empty for the caller to
         // fill, and ParseSenderOptions then leaves the length check to that caller.
         options_.messageFromStdin = v == "-";
         options_.messageText = v == "-" ? std::string() : v;
         return true;
       }},
      {"--time", [this](const std::string& v, std::string* e) {
         options_.time = ParseLocalTime(v);
         if (!options_.time) return Fail(e, "bad time \"" + v + "\": give YYYY-MM-DD HH:MM:SS (years 2000 to 2099)");
         clockDetail_ = "--time";
         return true;
       }},
      {"--zone", [this](const std::string& v, std::string* e) {
         options_.zoneIndex = ParseZone(v);
         if (!options_.zoneIndex) {
           return Fail(e, "bad zone \"" + v + "\": give UTC or an offset the signs know, such as +1, -4:30 or +5:45");
         }
         clockDetail_ = "--zone";
         return true;
       }},
      {"--dst-start", [this](const std::string& v, std::string* e) {
         const auto row = ParseDaylightRow(v);
         if (!row) return Fail(e, "bad --dst-start \"" + v + "\": give YYYY-MM-DDTHH (the zone's local hour) or YYYY");
         options_.dstStart = *row;
         clockDetail_ = "--dst-start";
         return true;
       }},
      {"--dst-end", [this](const std::string& v, std::string* e) {
         const auto row = ParseDaylightRow(v);
         if (!row) return Fail(e, "bad --dst-end \"" + v + "\": give YYYY-MM-DDTHH (the zone's local hour) or YYYY");
         options_.dstEnd = *row;
         clockDetail_ = "--dst-end";
         return true;
       }},
      {"--set-id", [this](const std::string& v, std::string* e) {
         options_.newId = ParseNewId(v);
         if (!options_.newId) return Fail(e, "bad ID \"" + v + "\": give two hex digits from 01 to FF");
         return true;
       }},
  };
};

}  // namespace

std::optional<int> ParseZone(const std::string& text) {
  std::string rest = text;
  if (rest.rfind("UTC", 0) == 0) rest = rest.substr(3);
  // "UTC" may come before the offset and must be upper case; "UTC" alone or an empty text gives
  // kUtcZoneIndex without searching the table.
  if (rest.empty()) return korvel::kUtcZoneIndex;
  if (rest[0] != '+' && rest[0] != '-') return std::nullopt;
  const int direction = rest[0] == '+' ? 1 : -1;
  const std::vector<std::string> parts = Split(rest.substr(1), ':');
  // At most hours and minutes: "+5:45:00" fails.
  if (parts.size() > 2) return std::nullopt;
  // Hours are one or two digits from 0 to 14.
  const std::optional<int> hours = NumberIn(parts[0], 2, 0, 14);
  // Minutes, when given, must be exactly two digits: "+5:45" passes, "+5:4" fails, and no minutes
  // means 0.
  const std::optional<int> minutes = parts.size() == 2 && parts[1].size() == 2 ? NumberIn(parts[1], 2, 0, 59)
                                     : parts.size() == 1                       ? std::optional<int>(0)
                                                                               : std::nullopt;
  if (!hours || !minutes) return std::nullopt;
  // The bias counts the other way: UTC = local time + bias.
  const int bias = -direction * (*hours * 60 + *minutes);
  // The first zone whose bias matches wins, and an offset missing from the table gives nothing
  // even if it is well formed.
  for (int i = 0; i < korvel::kZoneCount; ++i) {
    if (korvel::ZoneBias[i] == bias) return i;
  }
  return std::nullopt;
}

std::string MessageTextProblem(const std::string& text) {
  std::string withoutBreaks;
  for (char c : text) {
    // Both CR and LF are dropped, so a text made only of line breaks counts as empty.
    if (c != '\r' && c != '\n') withoutBreaks += c;
  }
  if (withoutBreaks.empty()) return "no message to transfer";
  // The editor counts a line break as two characters; the sign never sees them, so a text
  // from a file is not held against its own line ends.
  if (withoutBreaks.size() > kMaxMessageLength) {
    return "the message has " + std::to_string(withoutBreaks.size()) + " characters; the most is 300";
  }
  return std::string();
}

std::optional<SenderOptions> ParseSenderOptions(const std::vector<std::string>& args, std::string* error) {
  SenderOptions options;
  Parser parser(options);
  if (!parser.Take(args, error)) return std::nullopt;
  // --help skips every check below, so "--help --speed 9" is not refused for the speed once
  // parsing got that far.
  if (options.help) return options;

  auto refuse = [error](const std::string& why) {
    *error = why;
    return std::nullopt;
  };
  const bool resetId = options.newId.has_value();
  if (!resetId && !options.message && !options.clock) {
    return refuse("nothing to send: give --message, --clock or --set-id");
  }
  // --port and --print may still go with --set-id; signs, speed, pace, a message or a clock step
  // may not.
  if (resetId && (options.message || options.clock || parser.SignsGiven() || parser.SpeedGiven() ||
                  parser.PaceGiven())) {
    return refuse("--set-id goes alone: every sign on the line takes the new ID");
  }
  // Any of --time, --zone, --dst-start, --dst-end or --12h without --clock is refused here, naming
  // the last one seen.
  if (!options.clock && !parser.ClockDetail().empty()) return refuse(parser.ClockDetail() + " belongs to --clock");
  if (!options.message && parser.SpeedGiven()) return refuse("--speed belongs to --message");
  if (!options.message && parser.PaceGiven()) return refuse("--pace belongs to --message");
  // A message from standard input is not read yet, so its check is left to the caller.
  if (options.message && !options.messageFromStdin) {
    const std::string problem = MessageTextProblem(options.messageText);
    if (!problem.empty()) return refuse(problem);
  }
  // --print needs no port because nothing is opened.
  if (!options.print && options.port.empty()) return refuse("no port: give --port (or --print)");
  return options;
}

std::string UsageText() {
  // The limits printed here (300 characters, speeds 1 to 5, pace 1 to 100, IDs 01 to FF) repeat
  // the checks above and must change together with them.
  return R"(Usage: korvelsend --port PORT [--sign LIST] --message TEXT [--speed N] [--pace MS]
                  [--clock ...]
       korvelsend --port PORT [--sign LIST] --clock [--time T] [--12h] [--zone Z]
                  [--dst-start D] [--dst-end D]
       korvelsend --port PORT --set-id XX
       korvelsend --print ...    (the frames, without opening a port)

Sends to Korvel LED signs on a serial line, exactly as the Korvel window does.

  --port PORT       the sign's serial port: COM1 to COM8 or \\.\COMn on Windows,
                    a tty such as /dev/ttyUSB0 on Linux (9600 baud, 8N1); or
                    socket://HOST:PORT for a sign behind a network serial server
                    in raw TCP mode (an IPv6 address in brackets: socket://[::1]:4001)
  --sign LIST       sign 1 to 6, a list such as 1,3,5, or all (default 1)
  --message TEXT    the scrolling message, at most 300 characters; "-" reads it from
                    standard input. Line breaks are dropped; <Uxx> markers become
                    European characters as in the window. The sign does not confirm a
                    message: add --clock to get its ACK.
  --speed N         move speed 1 (slow) to 5 (fast), default 3
  --pace MS         the pause before each message byte, 1 to 100 ms. By default
                    the pace the signs have always been fed at: one step of the
                    system timer on Windows (about 15.6 ms), 16 ms on Linux.
                    Faster paces have not been tried on signs: a sign that
                    handles bytes slowly may drop characters.
  --clock           set the sign's clock (the PC's time in UTC, by the PC's own zone
                    rules), hour format, time zone and daylight saving, as the window's
                    Transfer does after the message, and wait for the sign's ACK
  --time T          send this local time instead of the PC's: "YYYY-MM-DD HH:MM:SS"
  --12h             the sign shows 12-hour time (default 24-hour)
  --zone Z          the sign's time zone: UTC, +1, -5, +5:30, -9:30 ... (default: the
                    PC's own zone, as the window presets it)
  --dst-start D     daylight-saving start as YYYY-MM-DDTHH, HH the zone's local hour;
  --dst-end D       and its end. YYYY alone, or none, leaves the row unset
  --set-id XX       give the sign a new ID, 01 to FF; every sign on the line takes it
  --print           write the frames that would be sent, one a line (bytes outside
                    ASCII as \xHH, a backslash as \\), and open no port; with
                    --message, a first line "# pace: ..." gives the pace
  -h, --help        this text

Exit codes:
  0  sent (with --clock: every sign answered ACK)
  1  another failure (standard input could not be read)
  2  bad argument; nothing was sent
  3  the port cannot be opened (for a network port: the server refused the
     connection or did not answer it within 5 s)
  4  the port is held by another program (for a network port: the server
     took the connection only to close it, "Port already in use")
  5  a sign did not answer, or its whole answer did not come within 1.1 s
  6  a sign answered something other than ACK
  7  the port failed while sending or while waiting for the answer (the
     adapter was pulled, the device went away, the line took no bytes, the
     network server closed the connection or stopped taking bytes)
  8  the name of the network server is not known
)";
}

}  // namespace korvelsend
