/*
 * Keeps the state of each played sign, in the order the IDs were given, and applies decoded
 * commands to it. apply picks the signs a command is meant for, changes them and lists their IDs
 * in the result. A time-zone command that reached a sign also marks a reply due. Messages match a
 * sign by its ID string, hour-format and time-zone commands match the sign letter's number against
 * the ID's hex value, and clock and reset commands reach every sign.
 */
#include "sign_bank.h"

#include <functional>
#include <variant>

#include "hex_bytes.h"

namespace signsim {
namespace {

bool id_has_number(const std::string& id, int number) {
  // An ID that does not read as a hex pair compares as -1.
  return upper_hex_pair_value(id).value_or(-1) == number;
}

}  // namespace

bool SignState::operator==(const SignState& other) const {
  return id == other.id && message == other.message && speed == other.speed &&
         clock == other.clock && hour_format == other.hour_format &&
         dst_start == other.dst_start && dst_end == other.dst_end &&
         direction == other.direction && offset == other.offset;
}

SignBank::SignBank(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    SignState sign;
    sign.id = id;
    signs_.push_back(sign);
  }
}

ApplyResult SignBank::apply(const Command& command) {
  ApplyResult result;
  const auto for_signs = [&](const std::function<bool(const SignState&)>& meant,
                             const std::function<void(SignState&)>& change) {
    for (SignState& sign : signs_) {
      if (!meant(sign)) continue;
      // The ID is recorded before change runs, so a reset lists the old IDs.
      result.signs.push_back(sign.id);
      change(sign);
    }
  };

  if (const auto* message = std::get_if<MessageCommand>(&command)) {
    // Matching is exact on the stored string, so after a reset every sign carries the same ID and
    // a message to it changes them all.
    for_signs([&](const SignState& s) { return s.id == message->address; },
              [&](SignState& s) {
                s.message = message->text;
                s.speed = std::string(1, message->speed);
              });
  } else if (const auto* clock = std::get_if<ClockCommand>(&command)) {
    for_signs([](const SignState&) { return true; },
              [&](SignState& s) { s.clock = clock->digits(); });
  } else if (const auto* format = std::get_if<HourFormatCommand>(&command)) {
    const int number = sign_number_of_letter(format->sign_letter);
    for_signs([&](const SignState& s) { return id_has_number(s.id, number); },
              [&](SignState& s) { s.hour_format = std::string(1, format->format); });
  } else if (const auto* zone = std::get_if<TimeZoneCommand>(&command)) {
    const int number = sign_number_of_letter(zone->sign_letter);
    for_signs([&](const SignState& s) { return id_has_number(s.id, number); },
              [&](SignState& s) {
                s.dst_start = zone->dst_start;
                s.dst_end = zone->dst_end;
                s.direction = std::string(1, zone->direction);
                s.offset = zone->offset;
              });
    // Only a time-zone command that reached at least one sign asks for a reply.
    result.reply_due = !result.signs.empty();
  } else if (const auto* reset = std::get_if<ResetIdCommand>(&command)) {
    // Signs sharing a line cannot tell the command is not for them: all take the new ID.
    for_signs([](const SignState&) { return true; },
              [&](SignState& s) { s.id = reset->new_id; });
  }
  return result;
}

}  // namespace signsim
