/*
 * Maps commands to the words and numbers other code uses: a log name for each kind, a kind for
 * each variant alternative, and a sign number for each letter.
 */
#include "commands.h"

namespace signsim {

const char* kind_name(CommandKind kind) {
  switch (kind) {
    case CommandKind::Message: return "message";
    case CommandKind::Clock: return "clock";
    case CommandKind::HourFormat: return "hourformat";
    case CommandKind::TimeZone: return "timezone";
    case CommandKind::ResetId: return "resetid";
    case CommandKind::Unknown: return "unknown";
  }
  // Reached only for a value outside the named enumerators, which is still logged as unknown.
  return "unknown";
}

std::string ClockCommand::digits() const {
  // Joins the stored groups as they are, so 01 02 03 04 05 06 07 gives 01020304050607.
  return year + weekday + month + day + hour + minute + second;
}

namespace {

struct KindOf {
  CommandKind operator()(const MessageCommand&) const { return CommandKind::Message; }
  CommandKind operator()(const ClockCommand&) const { return CommandKind::Clock; }
  CommandKind operator()(const HourFormatCommand&) const { return CommandKind::HourFormat; }
  CommandKind operator()(const TimeZoneCommand&) const { return CommandKind::TimeZone; }
  CommandKind operator()(const ResetIdCommand&) const { return CommandKind::ResetId; }
};

}  // namespace

// Never yields Unknown, because every variant alternative has its own overload.
CommandKind kind_of(const Command& command) { return std::visit(KindOf{}, command); }

// Subtracts 64 from the unsigned byte value, so 'A' (65) gives 1 and 'F' (70) gives 6; letters
// outside A..F are not checked here.
int sign_number_of_letter(char letter) { return static_cast<unsigned char>(letter) - 64; }

}  // namespace signsim
