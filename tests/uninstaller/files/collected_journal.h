// An action journal that keeps every line, for tests that check what the action log says.
#pragma once

#include <string>
#include <vector>

#include "action_journal.h"

namespace dellwyn::testing {

class CollectedJournal : public ActionJournal {
 public:
  void BeginPhase(const std::string&) override {}
  void Action(const std::string& action, const std::string& object, ActionOutcome outcome,
              const std::string& reason) override {
    lines.push_back(ActionLine("files", action, object, outcome, reason));
  }
  std::vector<std::string> lines;
};

}  // namespace dellwyn::testing
