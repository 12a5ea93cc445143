/*
 * Builds the service's answers from a sender run: the HTTP status for an exit code, a word per
 * sign result, korvelsend's problems without its name, and the JSON bodies for a completed action
 * or a refusal.
 */
#include "action_answer.h"

#include <nlohmann/json.hpp>

#include <sstream>

#include "sender_exit_codes.h"
#include "sender_frames.h"

namespace korveld {

int HttpStatusFor(int code) {
  switch (code) {
    case korvelsend::kExitOk: return 200;
    case korvelsend::kExitBadArgument: return 400;
    case korvelsend::kExitPortCannotOpen:
    case korvelsend::kExitPortBusy:
    case korvelsend::kExitUnknownServer: return 503;
    case korvelsend::kExitNoAnswer: return 504;
    case korvelsend::kExitUnexpectedAnswer:
    case korvelsend::kExitPortFailed: return 502;
    // Any exit code not listed, including future ones, maps to 500.
    default: return 500;
  }
}

const char* ResultWord(korvelsend::SignResult result) {
  switch (result) {
    case korvelsend::SignResult::NotSent: return "not sent";
    case korvelsend::SignResult::Sent: return "sent";
    case korvelsend::SignResult::Acknowledged: return "ACK";
    case korvelsend::SignResult::NoAnswer: return "no answer";
    case korvelsend::SignResult::OtherAnswer: return "another answer";
    case korvelsend::SignResult::LineFailed: return "line failed";
  }
  // Reached only for a value outside the enumeration.
  return "";
}

std::string ProblemsText(const std::string& problems) {
  static const std::string kName = "korvelsend: ";
  std::istringstream lines(problems);
  std::string line, text;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    // The name is stripped only at the very start of a line; for "korvelsend: port
    // busy\n\nkorvelsend: no answer" the result is "port busy; no answer", blank lines skipped.
    if (line.rfind(kName, 0) == 0) line.erase(0, kName.size());
    text += (text.empty() ? "" : "; ") + line;
  }
  return text;
}

std::string AnswerJson(const ActionOutcome& outcome) {
  nlohmann::json answer = {{"ok", outcome.code == korvelsend::kExitOk}, {"code", outcome.code}};
  // "signs" is always present, an empty object when no sign was named, as for an ID reset.
  answer["signs"] = nlohmann::json::object();
  nlohmann::json answers = nlohmann::json::object();
  for (const korvelsend::SignReport& report : outcome.signs) {
    const std::string sign = std::to_string(report.sign);
    answer["signs"][sign] = ResultWord(report.result);
    // Only non-ACK results with received bytes get an "answers" entry, so the key is left out when
    // every sign answered ACK or nothing came back.
    if (!report.received.empty() && report.result != korvelsend::SignResult::Acknowledged) {
      answers[sign] = korvelsend::PrintableFrame(report.received);
    }
  }
  if (!answers.empty()) answer["answers"] = answers;
  const std::string error = ProblemsText(outcome.problems);
  if (!error.empty()) answer["error"] = error;
  // Compact output; the replace handler puts U+FFFD for invalid UTF-8 instead of throwing.
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string RefusalJson(int code, const std::string& error, const std::string& field) {
  nlohmann::json answer = {{"ok", false}, {"code", code}, {"error", error}};
  if (!field.empty()) answer["field"] = field;
  // Text from a request (an unknown field's name) may be any bytes: never fail on it.
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace korveld
