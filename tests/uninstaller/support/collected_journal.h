// An action journal that keeps every line, for tests that check what the action log says.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/run/core/action_journal.h"

namespace dellwyn::testing {

class CollectedJournal : public ActionJournal {
 public:
  // `phase` names the lines of actions taken before any phase begins (a unit tested alone).
  explicit CollectedJournal(std::string phase = std::string()) : phase_(std::move(phase)) {}

  void BeginPhase(const std::string& name) override {
    phase_ = name;
    phases.push_back(name);
  }
  void Action(const std::string& action, const std::string& object, ActionOutcome outcome,
              const std::string& reason) override {
    lines.push_back(ActionLine(phase_, action, object, outcome, reason));
  }
  bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

  std::vector<std::string> phases;
  std::vector<std::string> lines;

 private:
  std::string phase_;
};

}  // namespace dellwyn::testing
