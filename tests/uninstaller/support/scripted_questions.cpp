/*
 * Answers the engine's questions from answers a test queues beforehand, and records each
 * shared-file question and each path prompt as it arrives. Shared-file and path answers are used
 * up one per question. Server answers are read by a running count instead, so the last one
 * repeats.
 */
#include "scripted_questions.h"

#include <algorithm>

#include "text/message_text.h"

namespace dellwyn {

std::string ScriptedQuestions::MessageText(int number) { return MessageFromSettingsValue(number, kNoTranslation); }

SharedFileAnswer ScriptedQuestions::AskSharedFileQuestion(const std::string& question) {
  asked.push_back(question);
  if (onAsk) onAsk();
  if (answers.empty()) return SharedFileAnswer::kKeep;
  const SharedFileAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

ServerAnswer ScriptedQuestions::AskToStopServer() {
  const std::size_t index = static_cast<std::size_t>(serverAsks);
  ++serverAsks;
  if (serverAnswers.empty()) return ServerAnswer::kIgnore;
  // With two server answers, the third ask reads index min(2, 1) = 1, the second answer again.
  return serverAnswers[std::min(index, serverAnswers.size() - 1)];
}

std::optional<std::string> ScriptedQuestions::AskInstallationPath(const std::string& signature,
                                                                  const std::string& path) {
  prompts.push_back(signature + " | " + path);
  if (pathAnswers.empty()) return std::nullopt;
  const std::optional<std::string> answer = pathAnswers.front();
  pathAnswers.pop_front();
  return answer;
}

}  // namespace dellwyn
