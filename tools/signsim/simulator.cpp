/*
 * Turns raw line bytes into sign behaviour. The frame parser splits the bytes into frames and
 * skipped runs. Each frame is decoded, applied to the sign bank and, when a sign answers, turned
 * into a scheduled reply. Every event goes to the optional event log and narration, and the state
 * file is rewritten after each frame.
 */
#include "simulator.h"

#include <optional>

#include "control_file.h"
#include "frame_decoder.h"
#include "narration.h"
#include "state_file.h"

namespace signsim {

// parser_ and bank_ read setup_, not the moved-from parameter. This works because setup_ is
// declared before both of them.
Simulator::Simulator(SimulatorSetup setup, EventLog* log, std::ostream* narration,
                     std::ostream* warnings)
    : setup_(std::move(setup)),
      log_(log),
      narration_(narration),
      warnings_(warnings),
      parser_(setup_.max_frame_bytes),
      bank_(setup_.ids) {}

std::vector<ScheduledReply> Simulator::receive(std::string_view bytes, std::int64_t now_us) {
  std::vector<ScheduledReply> replies;
  if (log_) log_->bytes_received(now_us, bytes);

  for (const ParserEvent& event : parser_.feed(bytes)) {
    if (const auto* skipped = std::get_if<SkippedBytes>(&event)) {
      if (log_) log_->skipped(now_us, skipped->bytes);
      narrate(narrate_skipped(*skipped));
      continue;
    }
    const FrameVerdict verdict = decode_frame(std::get<ReceivedFrame>(event));
    if (log_) log_->frame(now_us, verdict);

    ApplyResult result;
    std::optional<Reply> reply;
    if (verdict.command) {
      result = bank_.apply(*verdict.command);
      if (result.reply_due) {
        std::string warning;
        // The reply mode is read from the control file at each answer, so an edit to that file
        // applies from the next frame that brings a time zone.
        reply = reply_for(reply_mode_now(setup_.control_path, setup_.default_reply, &warning));
        if (!warning.empty()) warn(warning);
        if (!reply->bytes.empty()) {
          // An empty reply is narrated but never scheduled. The delay widens to 64 bits before
          // scaling: delay_ms 250 at now_us 1000000 gives due_us 1250000.
          replies.push_back({reply->bytes, now_us + std::int64_t{reply->delay_ms} * 1000});
        }
      }
    }
    narrate(narrate_frame(verdict, result, reply));
    save_state();
  }
  return replies;
}

void Simulator::connection(std::string_view what, std::int64_t now_us) {
  if (log_) log_->connection(now_us, what);
}

void Simulator::reply_sent(std::string_view bytes, std::int64_t now_us) {
  if (log_) log_->replied(now_us, bytes);
}

void Simulator::save_state() {
  if (setup_.state_path.empty()) return;
  std::string error;
  if (!write_file_atomically(setup_.state_path, render_state(bank_.signs()), &error)) warn(error);
}

void Simulator::narrate(const std::string& line) {
  if (narration_) *narration_ << line << std::endl;
}

void Simulator::warn(const std::string& line) {
  if (warnings_) *warnings_ << "signsim: " << line << std::endl;
}

}  // namespace signsim
