/*
 * Reads a reply mode from text and turns a mode into the bytes and delay a sign answers with.
 * parse_reply_mode trims the text and splits off a lower-cased keyword at the first space or tab.
 * It hands any argument to parse_delay or parse_raw, and keywords without one go through a shared
 * check. reply_for then maps the resulting ReplyMode to a Reply.
 */
#include "reply_mode.h"

#include <cctype>

#include "hex_bytes.h"

namespace signsim {
namespace {

// A controller waits seconds at most; anything longer is a typo in a test.
constexpr long kLongestDelayMs = 600000;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<ReplyMode> fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

std::optional<ReplyMode> parse_delay(std::string_view argument, std::string* error) {
  // Six digits at most bound the value at 999999 before the loop, so ms cannot overflow; the
  // 600000 cap is checked after. Leading zeros are accepted, "000250" giving 250, and "late 0"
  // gives a delay of 0.
  if (argument.empty() || argument.size() > 6) return fail(error, "late needs milliseconds");
  long ms = 0;
  for (char c : argument) {
    if (c < '0' || c > '9') return fail(error, "late needs milliseconds");
    ms = ms * 10 + (c - '0');
  }
  if (ms > kLongestDelayMs) return fail(error, "late delay above 600000 ms");
  ReplyMode mode;
  mode.kind = ReplyMode::Kind::Late;
  mode.delay_ms = static_cast<int>(ms);
  return mode;
}

std::optional<ReplyMode> parse_raw(std::string_view argument, std::string* error) {
  std::string hex;
  // All white space is dropped first, so "raw 06 0D" and "raw 060D" give the same hex string.
  for (char c : argument) {
    if (!std::isspace(static_cast<unsigned char>(c))) hex += c;
  }
  const std::optional<std::string> bytes = from_hex(hex);
  // Refuses what from_hex rejects, and also an empty result, which as reply bytes would mean
  // saying nothing.
  if (!bytes || bytes->empty()) return fail(error, "raw needs an even number of hex digits");
  ReplyMode mode;
  mode.kind = ReplyMode::Kind::Raw;
  mode.raw_bytes = *bytes;
  return mode;
}

}  // namespace

std::optional<ReplyMode> parse_reply_mode(std::string_view text, std::string* error) {
  const std::string_view whole = trimmed(text);
  const std::size_t space = whole.find_first_of(" \t");
  // "  LATE\t250 " trims to "LATE\t250", giving the keyword "late" and the argument "250". With no
  // space, substr(0, npos) makes the whole text the keyword.
  const std::string keyword = lower(whole.substr(0, space));
  const std::string_view argument =
      space == std::string_view::npos ? std::string_view() : trimmed(whole.substr(space));

  const auto plain = [&](ReplyMode::Kind kind) -> std::optional<ReplyMode> {
    // Keywords that take no argument refuse any trailing text, so "ack 1" is an error.
    if (!argument.empty()) return fail(error, keyword + " takes no argument");
    ReplyMode mode;
    mode.kind = kind;
    return mode;
  };
  if (keyword == "ack") return plain(ReplyMode::Kind::Ack);
  if (keyword == "silent") return plain(ReplyMode::Kind::Silent);
  if (keyword == "nak") return plain(ReplyMode::Kind::Nak);
  if (keyword == "garbage") return plain(ReplyMode::Kind::Garbage);
  if (keyword == "late") return parse_delay(argument, error);
  if (keyword == "raw") return parse_raw(argument, error);
  return fail(error, "unknown reply mode '" + std::string(whole) +
                         "' (ack, silent, nak, garbage, late MS, raw HEX)");
}

Reply reply_for(const ReplyMode& mode) {
  switch (mode.kind) {
    case ReplyMode::Kind::Ack: return {"ACK", 0};
    // Empty bytes mean the sign says nothing, which narration shows as no reply.
    case ReplyMode::Kind::Silent: return {"", 0};
    // Starts with 'N' so the controller reads a fourth byte.
    case ReplyMode::Kind::Nak: return {"NACK", 0};
    // Three bytes, like an ACK, but not one.
    case ReplyMode::Kind::Garbage: return {"X?7", 0};
    // Late still answers ACK, only after the delay.
    case ReplyMode::Kind::Late: return {"ACK", mode.delay_ms};
    case ReplyMode::Kind::Raw: return {mode.raw_bytes, 0};
  }
  // Reached only for a Kind value outside the enumerators, which then answers ACK.
  return {"ACK", 0};
}

}  // namespace signsim
