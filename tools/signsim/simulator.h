#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "event_log.h"
#include "frame_parser.h"
#include "reply_mode.h"
#include "sign_bank.h"

namespace signsim {

struct SimulatorSetup {
  std::vector<std::string> ids;
  ReplyMode default_reply;
  std::string control_path;  // empty: always the default reply
  std::string state_path;    // empty: keep no state file
  std::size_t max_frame_bytes = FrameParser::kDefaultMaxFrameBytes;
};

struct ScheduledReply {
  std::string bytes;
  std::int64_t due_us = 0;
};

// The signs on one line, minus the line itself: bytes in, replies out. Keeping I/O outside
// lets the tests drive it with plain strings.
class Simulator {
 public:
  // `log`, `narration` and `warnings` may be null.
  Simulator(SimulatorSetup setup, EventLog* log, std::ostream* narration, std::ostream* warnings);

  // Bytes read from the line at `now_us`. Returns what the signs answer and when; the caller
  // writes each reply once due and reports it through reply_sent().
  std::vector<ScheduledReply> receive(std::string_view bytes, std::int64_t now_us);

  void reply_sent(std::string_view bytes, std::int64_t now_us);

  // A network client was taken ("accepted") or turned away ("refused") at `now_us`.
  void connection(std::string_view what, std::int64_t now_us);

  const SignBank& bank() const { return bank_; }

  // Rewrites the state file, if there is one.
  void save_state();

 private:
  void narrate(const std::string& line);
  void warn(const std::string& line);

  SimulatorSetup setup_;
  EventLog* log_;
  std::ostream* narration_;
  std::ostream* warnings_;
  FrameParser parser_;
  SignBank bank_;
};

}  // namespace signsim
