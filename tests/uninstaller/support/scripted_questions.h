// The engine's questions answered from scripts, remembering what was asked.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/core/questions.h"

namespace dellwyn {

class ScriptedQuestions : public Questions {
 public:
  explicit ScriptedQuestions(std::vector<ServerAnswer> serverAnswers = {ServerAnswer::kIgnore})
      : serverAnswers(std::move(serverAnswers)) {}

  // The shared-file question: the answers to give, in turn (kKeep when none is left), the
  // questions shown, and what to do as each is shown, before it is answered.
  std::deque<SharedFileAnswer> answers;
  std::vector<std::string> asked;
  std::function<void()> onAsk;

  // The database engine's server: the answers in turn, the last one again when they run out
  // (kIgnore when there is none), and how often it was asked.
  std::vector<ServerAnswer> serverAnswers;
  int serverAsks = 0;

  // The installation path prompt: the answers in turn, a path (OK) or nothing (Cancel), the
  // prompt cancelled when none is left; the prompts shown, as "SIGNATURE | PATH".
  std::deque<std::optional<std::string>> pathAnswers;
  std::vector<std::string> prompts;

  // The built-in texts.
  std::string MessageText(int number) override;
  SharedFileAnswer AskSharedFileQuestion(const std::string& question) override;
  ServerAnswer AskToStopServer() override;
  std::optional<std::string> AskInstallationPath(const std::string& signature, const std::string& path) override;
};

}  // namespace dellwyn
