#pragma once

#include <optional>
#include <string>

#include "commands.h"
#include "frame_parser.h"

namespace signsim {

enum class FrameStatus { Ok, BadSum, Malformed };

// The word the log uses for each status.
const char* status_name(FrameStatus status);

struct FrameVerdict {
  FrameStatus status = FrameStatus::Malformed;
  CommandKind kind = CommandKind::Unknown;  // best guess from the body, even when rejected
  std::string address;
  std::string body;
  std::string checksum_received;
  std::string checksum_expected;
  std::string problem;             // why it was rejected, for a person
  std::optional<Command> command;  // present exactly when status is Ok
};

// Checks the checksum first (a sign ignores a frame that fails it), then the body's grammar
// and value ranges.
FrameVerdict decode_frame(const ReceivedFrame& frame);

}  // namespace signsim
