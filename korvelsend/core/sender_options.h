// The sender's command line: what to send, to which signs, on which port. Parsing only; the
// texts and frames are made elsewhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clock_math.h"

namespace korvelsend {

// A local date and time of the PC, as the window's date picker and time field show it.
struct LocalClockTime {
  korvel::CalendarDate date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// One daylight-saving row as the window has it: a year, and a date with the zone's local
// hour when the transition is chosen.
struct DaylightRow {
  std::optional<int> year;  // none: the year of the time sent
  int month = 0;            // 0: not chosen (day and hour then do not count)
  int day = 0;
  int hour = 0;
};

struct SenderOptions {
  bool help = false;
  bool print = false;   // write the frames instead of sending them
  std::string port;     // as given: "COM3", "\\.\COM12", "/dev/ttyUSB0"
  std::vector<int> signs{1};
  int speed = 3;        // 1 (slow) .. 5 (fast)
  std::optional<unsigned> paceMs;  // --pace; none: the platform's own pace of the message bytes

  bool message = false;
  bool messageFromStdin = false;
  std::string messageText;  // from the argument; the caller fills it from stdin otherwise

  bool clock = false;
  std::optional<LocalClockTime> time;  // none: the PC's time when the step runs
  bool twelveHour = false;
  std::optional<int> zoneIndex;  // none: the PC's own zone, as the window presets it
  DaylightRow dstStart;
  DaylightRow dstEnd;

  std::optional<int> newId;  // --set-id
};

// Parses the arguments after the program name. On a mistake returns nothing and says why in
// `error`, in words for the person at the command line.
std::optional<SenderOptions> ParseSenderOptions(const std::vector<std::string>& args, std::string* error);

// Checks a message text as the sender takes it: not empty once line breaks are dropped, and
// at most 300 characters as the window's editor counts them. Empty when it is fine.
std::string MessageTextProblem(const std::string& text);

// The zone list index for "UTC", "+1", "-4:30", "UTC+5:45"; none when no zone has that offset.
std::optional<int> ParseZone(const std::string& text);

// The values of single options, for callers that take them from elsewhere than a command line
// (the web service's requests), so that they mean the same and keep the same limits.
// "1", "1,3,5" or "all": signs 1 to 6, none named twice.
std::optional<std::vector<int>> ParseSignList(const std::string& text);
// "YYYY-MM-DD HH:MM[:SS]" (or "T" between date and time), years 2000 to 2099.
std::optional<LocalClockTime> ParseLocalTime(const std::string& text);
// "YYYY" (the row unset in that year) or "YYYY-MM-DDTHH" / "YYYY-MM-DD HH".
std::optional<DaylightRow> ParseDaylightRow(const std::string& text);
// One or two hex digits, 01 to FF.
std::optional<int> ParseNewId(const std::string& text);
// The speed 1 (slow) to 5 (fast).
const int kSlowestSpeed = 1;
const int kFastestSpeed = 5;

// --help.
std::string UsageText();

}  // namespace korvelsend
