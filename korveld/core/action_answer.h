// What the service answers after an action on the line: an HTTP status, korvelsend's exit code
// for the same outcome, and what each sign answered.
#pragma once

#include <string>
#include <vector>

#include "sender_run.h"

namespace korveld {

struct ActionOutcome {
  int code = 0;                                  // korvelsend's exit code for the same run
  std::vector<korvelsend::SignReport> signs;     // one per sign named (none for an ID reset)
  std::string problems;                          // korvelsend's words for what went wrong, a line each
};

// The HTTP status of an exit code: 200 sent, 400 bad argument, 503 the port cannot be opened
// or is held, 504 a sign did not answer, 502 a wrong answer or a line that failed, 500 else.
int HttpStatusFor(int code);

// "ACK", "sent", "no answer", "another answer", "line failed", "not sent".
const char* ResultWord(korvelsend::SignResult result);

// {"ok": true|false, "code": N, "signs": {"1": "ACK", ...}, "answers": {"3": "NACK"},
//  "error": "..."}: "answers" holds the bytes of answers that were not "ACK" (bytes outside
// printable ASCII as \xHH), "error" the problems without korvelsend's name.
std::string AnswerJson(const ActionOutcome& outcome);

// An answer that sent nothing: {"ok": false, "code": N, "error": "...", "field": "..."} (the
// field only when one is at fault).
std::string RefusalJson(int code, const std::string& error, const std::string& field = std::string());

// korvelsend's problems without its name at the start of each line, joined by "; ".
std::string ProblemsText(const std::string& problems);

}  // namespace korveld
