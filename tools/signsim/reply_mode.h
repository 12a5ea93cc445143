#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace signsim {

// How the sign answers an accepted time-zone command. Tests switch it to make the controller
// face every answer a real line can give.
struct ReplyMode {
  enum class Kind { Ack, Silent, Nak, Garbage, Late, Raw };
  Kind kind = Kind::Ack;
  int delay_ms = 0;       // Late only
  std::string raw_bytes;  // Raw only
};

// "ack" | "silent" | "nak" | "garbage" | "late MS" | "raw HEX". Keywords in any case,
// surrounding white space ignored, HEX may contain spaces.
std::optional<ReplyMode> parse_reply_mode(std::string_view text, std::string* error);

struct Reply {
  std::string bytes;  // empty: say nothing
  int delay_ms = 0;
};

Reply reply_for(const ReplyMode& mode);

}  // namespace signsim
