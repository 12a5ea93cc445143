// A run through the program's own journaling machines, so that what a preview decides can be
// compared with what a real run over the fake machines did, action by action. The system's
// reasons for failures are left out: the fake machines and the preview word them
// differently, and what is compared is the decisions.
#pragma once

#include <string>
#include <vector>

#include "collected_journal.h"
#include "engine/run/core/journaling_machines.h"

namespace dellwyn::testing {

class JournaledRun {
 public:
  JournaledRun(UninstallMachines& machines, RepairMachine* repair = nullptr)
      : journaling_(machines, repair, journal_, [] { return std::string("(the system's reason)"); }) {}

  UninstallMachines& Machines() { return journaling_.Machines(); }
  RepairMachine& Repair() { return journaling_.Repair(); }
  // "PHASE | ACTION | OBJECT | OUTCOME", in the order taken.
  const std::vector<std::string>& Lines() const { return journal_.lines; }

 private:
  CollectedJournal journal_;
  JournalingMachines journaling_;
};

}  // namespace dellwyn::testing
