/*
 * Turns each action's outcome into the per-sign and per-line state that the status call reports,
 * and writes that state out as JSON. Record, called after every action, shares one mutex with both
 * JSON builders, so a status read never sees half of a record.
 */
#include "sign_board.h"

#include <nlohmann/json.hpp>

#include "sender_exit_codes.h"
#include "sender_frames.h"

namespace korveld {
namespace {

// Only the exit codes meaning the line itself could not be used get a word. Any other code,
// including a sign's refusal, counts as ok for the line.
const char* LineWord(int code) {
  switch (code) {
    case korvelsend::kExitPortCannotOpen: return "cannot be opened";
    case korvelsend::kExitPortBusy: return "held by another program";
    case korvelsend::kExitUnknownServer: return "server not known";
    case korvelsend::kExitPortFailed: return "failed";
    default: return "ok";  // the line did its part, whatever the signs answered
  }
}

}  // namespace

void SignBoard::Record(const char* action, const ActionOutcome& outcome, const std::string& when) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const korvelsend::SignReport& report : outcome.signs) {
    if (report.sign < 1 || report.sign > 6) continue;
    const bool acknowledged = report.result == korvelsend::SignResult::Acknowledged;
    // Each reported sign's state is replaced whole; signs the outcome does not mention keep what
    // they had.
    signs_[report.sign - 1] = {ResultWord(report.result), action, when,
                               acknowledged ? std::string() : korvelsend::PrintableFrame(report.received)};
  }
  lastLine_ = LineWord(outcome.code);
  // The detail is cleared whenever the line was ok, so it is shown only while the latest action's
  // line failed.
  lastDetail_ = lastLine_ == std::string("ok") ? std::string() : ProblemsText(outcome.problems);
}

std::string SignBoard::LineJson(bool open, std::size_t waiting) const {
  std::lock_guard<std::mutex> lock(mutex_);
  nlohmann::json line = {{"port", port_}, {"open", open}, {"waiting", waiting}, {"last", lastLine_}};
  if (!lastDetail_.empty()) line["detail"] = lastDetail_;
  // The replace handler writes invalid UTF-8, as from a sign's answer or a problem text, as U+FFFD
  // instead of throwing.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string SignBoard::SignsJson() const {
  std::lock_guard<std::mutex> lock(mutex_);
  nlohmann::json signs = nlohmann::json::object();
  for (int i = 0; i < 6; ++i) {
    const SignState& state = signs_[i];
    if (state.result.empty()) {
      signs[std::to_string(i + 1)] = nullptr;
      continue;
    }
    signs[std::to_string(i + 1)] = {{"result", state.result}, {"action", state.action}, {"at", state.at}};
    if (!state.answer.empty()) signs[std::to_string(i + 1)]["answer"] = state.answer;
  }
  return signs.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace korveld
