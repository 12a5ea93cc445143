// Machines that pass every call on to the machines they wrap and write each change into the
// run's action journal with its outcome: the action log of a real run, and (over machines
// that only preview) the preview. Looking is not recorded. Each machine's wrapper sits in
// the room of its resource (journaling_file_machine.h in files/ ...); this bundle puts them
// around the machines of one run, all writing through one JournalRecorder.
#pragma once

#include <memory>

#include "engine/run/core/action_journal.h"
#include "engine/run/core/journal_recorder.h"
#include "engine/repair/core/repair_machine.h"
#include "engine/run/core/uninstall_driver.h"

namespace dellwyn {

// The wrapped bundle. Its `Machines()` is what the driver is given (journal included: `journal`
// takes the place of the wrapped bundle's), and `Repair()` what the repair is given when a
// repair machine was wrapped too; the machines it wraps must outlive it.
class JournalingMachines {
 public:
  JournalingMachines(UninstallMachines& wrapped, RepairMachine* repair, ActionJournal& journal,
                     FailureReason reason);
  ~JournalingMachines();
  JournalingMachines(const JournalingMachines&) = delete;
  JournalingMachines& operator=(const JournalingMachines&) = delete;

  UninstallMachines& Machines();
  RepairMachine& Repair();
  // `outcome` with the failures these machines saw: a change that failed outright, or a
  // failure the removal noted, makes the run fail.
  WorkOutcome WithFailures(WorkOutcome outcome) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace dellwyn
