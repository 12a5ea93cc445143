// The JSON bodies of the service's calls, read into the command-line sender's options, so that
// every value means what the same korvelsend option means and keeps its limits.
#pragma once

#include <string>
#include <variant>

#include "sender_options.h"

namespace korveld {

enum class ActionKind { Message, Clock, SetId };

// A call that sends: what, and to which signs, as korvelsend would be told on its command line
// (the port and the pace are the service's own and are added when it runs).
struct ActionRequest {
  ActionKind kind = ActionKind::Message;
  korvelsend::SenderOptions options;
};

// A body that cannot be taken: the field at fault ("" for the body as a whole) and why, in
// words for the person who wrote it.
struct RequestProblem {
  std::string field;
  std::string message;
};

// POST /api/message: {"text", "signs", "speed", "clock", "time", "zone", "h12", "dstStart",
// "dstEnd"}, only "text" required; POST /api/clock: the same without text and speed;
// POST /api/set-id: {"id"}. Unknown fields, wrong types and values out of range are refused.
std::variant<ActionRequest, RequestProblem> ParseActionRequest(ActionKind kind, const std::string& body);

// "message", "clock", "set-id": the call's name, for logs and answers.
const char* ActionName(ActionKind kind);

}  // namespace korveld
