/*
 * Answers shared-file questions from the test's queue, kKeep once it is empty, and records each
 * question asked.
 */
#include "fake_shared_file_question.h"

#include "message_text.h"

namespace dellwyn {

std::string FakeSharedFileQuestion::MessageText(int number) { return MessageFromSettingsValue(number, kNoTranslation); }

SharedFileAnswer FakeSharedFileQuestion::AskSharedFileQuestion(const std::string& question) {
  asked.push_back(question);
  // Runs before an answer is taken, so it may still change `answers`.
  if (onAsk) onAsk();
  if (answers.empty()) return SharedFileAnswer::kKeep;
  const SharedFileAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace dellwyn
