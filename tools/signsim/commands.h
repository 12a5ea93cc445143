#pragma once

#include <string>
#include <variant>

namespace signsim {

enum class CommandKind { Message, Clock, HourFormat, TimeZone, ResetId, Unknown };

// The word the log uses for each kind.
const char* kind_name(CommandKind kind);

struct MessageCommand {
  std::string address;  // the ID of the sign meant
  char speed = 'A';     // 'A'..'E'
  std::string text;     // raw bytes; >= 0x80 are European letters
};

// Fields are the two-digit groups exactly as sent.
struct ClockCommand {
  std::string year, weekday, month, day, hour, minute, second;

  std::string digits() const;  // the 14 digits in wire order, YY WW MM DD hh mm ss
};

// Hour format and time zone name their sign by a letter: 'A' is sign 1, 'F' sign 6.
struct HourFormatCommand {
  char sign_letter = 'A';
  char format = '0';  // '0' 24 hour, '1' 12 hour
};

struct TimeZoneCommand {
  char sign_letter = 'A';
  std::string dst_start;  // YYMMDDHH; YY + "000000" when there is no transition
  std::string dst_end;
  char direction = '0';  // '1' east of UTC
  std::string offset;    // hhmm
};

struct ResetIdCommand {
  std::string new_id;
};

using Command =
    std::variant<MessageCommand, ClockCommand, HourFormatCommand, TimeZoneCommand, ResetIdCommand>;

CommandKind kind_of(const Command& command);

// 'A' -> 1; the number a sign's ID is compared with.
int sign_number_of_letter(char letter);

}  // namespace signsim
