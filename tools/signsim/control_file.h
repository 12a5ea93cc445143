#pragma once

#include <string>

#include "reply_mode.h"

namespace signsim {

// The reply mode in force right now. A test rewrites the control file between commands, so
// it is read afresh each time: a missing or blank file means `fallback`; unreadable content
// also means `fallback`, with the reason in `warning`.
ReplyMode reply_mode_now(const std::string& control_path, const ReplyMode& fallback,
                         std::string* warning);

}  // namespace signsim
