/*
 * Turns a decoded frame, what the sign bank did with it and the reply chosen into one line for a
 * person watching, and describes bytes the decoder skipped. narrate_frame sends a well-formed
 * frame that carries a command to narrate_command, which picks its wording by the command's
 * variant type. Bad checksums and malformed frames get a line naming the frame kind and address
 * instead. Bytes shown to the reader pass through render_bytes, so unprintable ones stay readable.
 */
#include "narration.h"

#include <variant>

#include "byte_rendering.h"
#include "hex_bytes.h"

namespace signsim {
namespace {

// The letter's sign number goes to to_hex as a single byte, so the label is written in hex like
// the sign IDs the bank compares it with.
std::string sign_label_for_letter(char letter) {
  const char number = static_cast<char>(sign_number_of_letter(letter));
  return "sign " + to_hex(std::string_view(&number, 1));
}

std::string joined(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
  return out;
}

// An empty reply is what a silent mode gives, so it reads as no reply. A plain ACK stays bare,
// anything else is quoted through render_bytes, and a late reply adds its delay: ACK with 250 ms
// gives "ACK after 250 ms".
std::string describe_reply(const std::optional<Reply>& reply) {
  if (!reply || reply->bytes.empty()) return "no reply";
  std::string out = reply->bytes == "ACK" ? "ACK" : '"' + render_bytes(reply->bytes) + '"';
  if (reply->delay_ms > 0) out += " after " + std::to_string(reply->delay_ms) + " ms";
  return out;
}

// The bank lists each sign it changed, so an empty list means no sign here answers to that
// address.
std::string nobody_suffix(const ApplyResult& result) {
  return result.signs.empty() ? " (no such sign here, ignored)" : "";
}

std::string narrate_command(const Command& command, const ApplyResult& result,
                            const std::optional<Reply>& reply) {
  if (const auto* message = std::get_if<MessageCommand>(&command)) {
    return "sign " + message->address + ": message at speed " + message->speed + ": \"" +
           render_bytes(message->text) + '"' + nobody_suffix(result);
  }
  if (const auto* clock = std::get_if<ClockCommand>(&command)) {
    return "all signs: clock " + clock->year + '-' + clock->month + '-' + clock->day + ' ' +
           clock->hour + ':' + clock->minute + ':' + clock->second + " (weekday " +
           clock->weekday + ')';
  }
  if (const auto* format = std::get_if<HourFormatCommand>(&command)) {
    return sign_label_for_letter(format->sign_letter) +
           (format->format == '1' ? ": 12 hour clock" : ": 24 hour clock") +
           nobody_suffix(result);
  }
  if (const auto* zone = std::get_if<TimeZoneCommand>(&command)) {
    // The offset is shown as two digits, a colon and the rest, so "0100" with direction '1' gives
    // UTC+01:00. Any direction but '1' shows '-'.
    const std::string line = sign_label_for_letter(zone->sign_letter) + ": time zone UTC" +
                             (zone->direction == '1' ? '+' : '-') + zone->offset.substr(0, 2) +
                             ':' + zone->offset.substr(2) + ", DST " + zone->dst_start + ".." +
                             zone->dst_end;
    // With no matching sign the bank marks no reply due, so the line says so instead of describing
    // a reply.
    if (result.signs.empty()) return line + " (no such sign here, no reply)";
    return line + " -> " + describe_reply(reply);
  }
  if (const auto* reset = std::get_if<ResetIdCommand>(&command)) {
    // The bank records each ID before changing it, so result.signs holds the IDs the signs had
    // before the reset.
    return "all signs: ID reset to " + reset->new_id + " (was " + joined(result.signs) + ')';
  }
  return "unhandled command";
}

}  // namespace

std::string narrate_frame(const FrameVerdict& verdict, const ApplyResult& result,
                          const std::optional<Reply>& reply) {
  if (verdict.status == FrameStatus::Ok && verdict.command) {
    return narrate_command(*verdict.command, result, reply);
  }
  const std::string what = std::string(kind_name(verdict.kind)) + " frame to " + verdict.address;
  const std::string shown = verdict.body.empty() ? "" : ": \"" + render_bytes(verdict.body) + '"';
  if (verdict.status == FrameStatus::BadSum) {
    // Quoted and rendered: when "<E>" cut a frame short the "checksum" is any two bytes.
    return "BAD CHECKSUM \"" + render_bytes(verdict.checksum_received) + "\" (expected " +
           verdict.checksum_expected + "), " + what + " ignored" + shown;
  }
  return "MALFORMED " + what + " ignored, " + verdict.problem + shown;
}

std::string narrate_skipped(const SkippedBytes& skipped) {
  // A frame that never ended is only counted, not rendered, unlike other skipped bytes.
  if (skipped.overlong_frame) {
    return "junk: dropped " + std::to_string(skipped.bytes.size()) +
           " bytes of a frame that never ended with <E>";
  }
  return "junk: skipped " + std::to_string(skipped.bytes.size()) + " bytes \"" +
         render_bytes(skipped.bytes) + '"';
}

}  // namespace signsim
