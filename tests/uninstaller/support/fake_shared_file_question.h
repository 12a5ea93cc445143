// The shared-file question answered from a list, remembering what it was asked.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shared_files.h"

namespace dellwyn {

class FakeSharedFileQuestion : public SharedFileQuestion {
 public:
  // The answers to give, in turn; when none is left the question is answered kKeep.
  std::deque<SharedFileAnswer> answers;
  // The questions shown, in order.
  std::vector<std::string> asked;
  // Called as each question is shown, before it is answered.
  std::function<void()> onAsk;

  // The built-in texts.
  std::string MessageText(int number) override;
  SharedFileAnswer AskSharedFileQuestion(const std::string& question) override;
};

}  // namespace dellwyn
