/*
 * Turns a parsed frame into a verdict. The new ID of a reset-ID frame is checked directly. An
 * addressed frame gets a kind guessed from the start of its body, then its XOR checksum is
 * checked, and only after that is it decoded by a grammar for its kind into a Command. Each
 * decoder returns a Decoded holding either a command or a reason for rejection, and decode_frame
 * copies that into the FrameVerdict with a status. Address, body, guessed kind and both checksums
 * are filled in before any check, so rejected verdicts still carry them for the log.
 */
#include "frame_decoder.h"

#include <string_view>

#include "hex_bytes.h"

namespace signsim {
namespace {

// A message body is this head, one speed letter, this tail, then the text.
constexpr std::string_view kMessageHead = "<L1><PB><FE><M";
constexpr std::string_view kMessageTail = "><WC><FE>";
constexpr std::string_view kClockHead = "<SS>";
constexpr std::size_t kClockDigits = 14;
constexpr std::size_t kHourFormatSize = 5;  // "<FA>0"
// Exact lengths: "<FA>" plus one format digit is 5; "<SA>" plus DST start 8, DST end 8, direction
// 1 and offset 4 is 25.
constexpr std::size_t kTimeZoneSize = 25;   // "<SA>" + 8 + 8 + 1 + 4
// Clock, hour-format and time-zone frames must carry this address; messages may carry any address.
constexpr std::string_view kBroadcastAddress = "00";

bool starts_with(std::string_view s, std::string_view head) {
  return s.substr(0, head.size()) == head;
}

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Callers have already checked the two characters are digits.
int two_digit_value(std::string_view s, std::size_t pos) {
  return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

// Inclusive at both ends.
bool in_range(std::string_view s, std::size_t pos, int low, int high) {
  const int v = two_digit_value(s, pos);
  return v >= low && v <= high;
}

bool is_sign_letter(char c) { return c >= 'A' && c <= 'F'; }

// The kind is chosen by prefix alone, so a malformed body still gets one. "<SS>" is tested before
// the wider "<S" so a clock is not taken for a time zone, and "<L1>" marks a message before its
// full header is checked.
CommandKind guess_kind(std::string_view body) {
  if (starts_with(body, "<L1>")) return CommandKind::Message;
  if (starts_with(body, kClockHead)) return CommandKind::Clock;
  if (starts_with(body, "<F")) return CommandKind::HourFormat;
  if (starts_with(body, "<S")) return CommandKind::TimeZone;
  return CommandKind::Unknown;
}

// Holds either a command or the reason for rejection; problem is empty on success.
struct Decoded {
  std::optional<Command> command;
  std::string problem;
};

Decoded rejected(std::string problem) { return {std::nullopt, std::move(problem)}; }

Decoded decode_message(const std::string& address, std::string_view body) {
  // Head (14 bytes) plus speed (1) plus tail (9) makes 24 bytes before the text, and the text may
  // be empty.
  const std::size_t prefix_size = kMessageHead.size() + 1 + kMessageTail.size();
  if (body.size() < prefix_size || !starts_with(body, kMessageHead) ||
      body.substr(kMessageHead.size() + 1, kMessageTail.size()) != kMessageTail) {
    return rejected("message header is not <L1><PB><FE><Mx><WC><FE>");
  }
  const char speed = body[kMessageHead.size()];
  if (speed < 'A' || speed > 'E') return rejected("speed letter is not A..E");
  const std::string_view text = body.substr(prefix_size);
  // Other control bytes and bytes of 0x80 and above are kept in the text.
  if (text.find('\0') != std::string_view::npos) return rejected("text contains a NUL byte");
  return {MessageCommand{address, speed, std::string(text)}, {}};
}

Decoded decode_clock(std::string_view body) {
  // guess_kind routes only bodies that begin with "<SS>" here, so the head is present; the 14
  // digits are YY WW MM DD hh mm ss.
  const std::string_view digits = body.substr(kClockHead.size());
  if (digits.size() != kClockDigits || !all_digits(digits)) {
    return rejected("clock needs exactly 14 digits");
  }
  // Any two digits pass as the year. Each later pair is checked in wire order, so the first bad
  // field names the rejection. The day is not checked against the month, so 31 passes with any
  // month.
  if (!in_range(digits, 2, 1, 7)) return rejected("weekday is not 01..07");
  if (!in_range(digits, 4, 1, 12)) return rejected("month is not 01..12");
  if (!in_range(digits, 6, 1, 31)) return rejected("day is not 01..31");
  if (!in_range(digits, 8, 0, 23)) return rejected("hour is not 00..23");
  if (!in_range(digits, 10, 0, 59)) return rejected("minute is not 00..59");
  if (!in_range(digits, 12, 0, 59)) return rejected("second is not 00..59");
  ClockCommand clock;
  clock.year = std::string(digits.substr(0, 2));
  clock.weekday = std::string(digits.substr(2, 2));
  clock.month = std::string(digits.substr(4, 2));
  clock.day = std::string(digits.substr(6, 2));
  clock.hour = std::string(digits.substr(8, 2));
  clock.minute = std::string(digits.substr(10, 2));
  clock.second = std::string(digits.substr(12, 2));
  return {clock, {}};
}

Decoded decode_hour_format(std::string_view body) {
  // The fixed layout is checked before the letter and the digit, so a wrong length gives the
  // generic rejection.
  if (body.size() != kHourFormatSize || body[0] != '<' || body[1] != 'F' || body[3] != '>') {
    return rejected("hour format is not <Fx>d");
  }
  if (!is_sign_letter(body[2])) return rejected("sign letter is not A..F");
  if (body[4] != '0' && body[4] != '1') return rejected("hour format is not 0 or 1");
  return {HourFormatCommand{body[2], body[4]}, {}};
}

// YYMMDDHH, or YY000000 for a year without that transition.
bool valid_transition(std::string_view t) {
  // When the month, day and hour are 000000 there is no transition and no range check; otherwise
  // MMDDHH is checked at positions 2, 4 and 6. For example, 99000000 passes and 99130101 fails on
  // month 13.
  if (t.substr(2) == "000000") return true;
  return in_range(t, 2, 1, 12) && in_range(t, 4, 1, 31) && in_range(t, 6, 0, 23);
}

Decoded decode_time_zone(std::string_view body) {
  if (body.size() != kTimeZoneSize || body[0] != '<' || body[1] != 'S' || body[3] != '>') {
    return rejected("time zone is not <Sx> + 21 digits");
  }
  if (!is_sign_letter(body[2])) return rejected("sign letter is not A..F");
  const std::string_view fields = body.substr(4);
  // The digit check covers the direction character too, so direction only needs testing for 0 or 1
  // afterwards.
  if (!all_digits(fields)) return rejected("time zone fields are not all digits");
  const std::string_view start = fields.substr(0, 8);
  const std::string_view end = fields.substr(8, 8);
  const char direction = fields[16];
  const std::string_view offset = fields.substr(17, 4);
  if (!valid_transition(start)) return rejected("DST start is not YYMMDDHH");
  if (!valid_transition(end)) return rejected("DST end is not YYMMDDHH");
  if (direction != '0' && direction != '1') return rejected("direction is not 0 or 1");
  // Hours 00..14 and minutes 00..59 alone would let 1459 through, so hhmm read as a number must
  // also not exceed 1400: 1400 passes, 1401 fails.
  if (!in_range(offset, 0, 0, 14) || !in_range(offset, 2, 0, 59) ||
      two_digit_value(offset, 0) * 100 + two_digit_value(offset, 2) > 1400) {
    return rejected("offset is not hhmm within 0000..1400");
  }
  TimeZoneCommand zone;
  zone.sign_letter = body[2];
  zone.dst_start = std::string(start);
  zone.dst_end = std::string(end);
  zone.direction = direction;
  zone.offset = std::string(offset);
  return {zone, {}};
}

// Messages may go to any address, so they are decoded before the address check; every other known
// kind must first be sent to 00.
Decoded decode_body(CommandKind kind, const std::string& address, std::string_view body) {
  if (kind == CommandKind::Message) return decode_message(address, body);
  if (kind == CommandKind::Unknown) return rejected("unknown command");
  if (address != kBroadcastAddress) return rejected("must be sent to address 00");
  switch (kind) {
    case CommandKind::Clock: return decode_clock(body);
    case CommandKind::HourFormat: return decode_hour_format(body);
    case CommandKind::TimeZone: return decode_time_zone(body);
    // Not reached for kinds from guess_kind, since Message and Unknown returned above.
    default: return rejected("unknown command");
  }
}

FrameVerdict decode_reset_id(const ReceivedFrame& frame) {
  FrameVerdict verdict;
  verdict.kind = CommandKind::ResetId;
  verdict.address = frame.address;
  // A value that is not two upper-case hex digits counts as 0 through value_or, so it fails
  // together with 00; 01..FF pass.
  if (upper_hex_pair_value(frame.address).value_or(0) == 0) {
    verdict.status = FrameStatus::Malformed;
    verdict.problem = "new ID is not 01..FF";
    return verdict;
  }
  verdict.status = FrameStatus::Ok;
  verdict.command = ResetIdCommand{frame.address};
  return verdict;
}

}  // namespace

const char* status_name(FrameStatus status) {
  switch (status) {
    case FrameStatus::Ok: return "ok";
    case FrameStatus::BadSum: return "badsum";
    case FrameStatus::Malformed: return "malformed";
  }
  return "malformed";
}

FrameVerdict decode_frame(const ReceivedFrame& frame) {
  // Reset-ID frames have no body or checksum, so they skip the checksum step entirely.
  if (frame.reset_id) return decode_reset_id(frame);

  FrameVerdict verdict;
  verdict.address = frame.address;
  verdict.body = frame.body;
  verdict.kind = guess_kind(frame.body);
  verdict.checksum_received = frame.checksum;
  // Computed even when the checksum field is short, so the log can show what was expected.
  verdict.checksum_expected = xor_checksum(frame.body);
  // The parser gives fewer than two checksum characters only when the part between header and
  // "<E>" is under two bytes, as in "<ID01>A<E>".
  if (frame.checksum.size() != 2) {
    verdict.status = FrameStatus::Malformed;
    verdict.problem = "frame too short to hold a checksum";
    return verdict;
  }
  // A plain string comparison, so a lower-case checksum such as 4f against an expected 4F is
  // reported as badsum.
  if (frame.checksum != verdict.checksum_expected) {
    verdict.status = FrameStatus::BadSum;
    verdict.problem = "checksum " + frame.checksum + ", expected " + verdict.checksum_expected;
    return verdict;
  }
  // The grammar is checked only after the checksum passes, so a frame with both faults is reported
  // as badsum.
  Decoded decoded = decode_body(verdict.kind, frame.address, frame.body);
  if (!decoded.command) {
    verdict.status = FrameStatus::Malformed;
    verdict.problem = std::move(decoded.problem);
    return verdict;
  }
  verdict.status = FrameStatus::Ok;
  verdict.command = std::move(decoded.command);
  return verdict;
}

}  // namespace signsim
