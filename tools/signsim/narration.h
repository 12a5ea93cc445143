#pragma once

#include <optional>
#include <string>

#include "frame_decoder.h"
#include "frame_parser.h"
#include "reply_mode.h"
#include "sign_bank.h"

namespace signsim {

// One line for a person watching the signs, e.g.
//   sign 01: message at speed C: "HELLO"
//   sign 01: time zone UTC+01:00, DST 24033101..24102702 -> ACK
// `reply` is what the sign answered, when it answered anything at all.
std::string narrate_frame(const FrameVerdict& verdict, const ApplyResult& result,
                          const std::optional<Reply>& reply);

std::string narrate_skipped(const SkippedBytes& skipped);

}  // namespace signsim
