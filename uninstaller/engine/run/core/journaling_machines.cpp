/*
 * Wraps each machine of a run in its journaling counterpart, with all of them sharing one
 * recorder. It hands the wrapped set, and the wrapped repair machine, to the drivers. WithFailures
 * folds the failures the recorder saw into a run's outcome, so a change that failed inside a
 * machine still marks the run as failed.
 */
#include "engine/run/core/journaling_machines.h"

#include <utility>

#include "engine/components/core/journaling_component_machines.h"
#include "engine/files/core/journaling_file_machine.h"
#include "engine/run/core/journaling_host.h"
#include "engine/ini_files/core/journaling_ini_machines.h"
#include "engine/programs/core/journaling_processes.h"
#include "engine/registry/core/journaling_registry_machine.h"
#include "engine/repair/core/journaling_repair_machine.h"

namespace dellwyn {

struct JournalingMachines::Parts {
  Parts(UninstallMachines& wrapped, RepairMachine* wrappedRepair, ActionJournal& journal, FailureReason reason)
      : recorder(journal, std::move(reason)),
        files(wrapped.files, recorder),
        registry(wrapped.registry, recorder),
        ini(wrapped.ini, recorder),
        systemIni(wrapped.systemIni, recorder),
        selfRegistration(wrapped.selfRegistration, recorder),
        services(wrapped.services, recorder),
        databaseEngine(wrapped.databaseEngine, recorder),
        dde(wrapped.dde, recorder),
        host(wrapped.host, recorder),
        processes(wrapped.processes, recorder),
        repair(wrappedRepair, recorder),
        machines{files,
                 registry,
                 ini,
                 systemIni,
                 selfRegistration,
                 services,
                 databaseEngine,
                 dde,
                 wrapped.questions,
                 host,
                 processes,
                 wrapped.leadBytes,
                 recorder} {}

  // The recorder is declared first so that it is built before the wrappers that take it, because
  // members are built in declaration order, not in initializer order.
  JournalRecorder recorder;
  JournalingFileMachine files;
  JournalingRegistryMachine registry;
  JournalingIniMachine ini;
  JournalingSystemIniMachine systemIni;
  JournalingSelfRegistrationMachine selfRegistration;
  JournalingServiceMachine services;
  JournalingDatabaseEngineMachine databaseEngine;
  JournalingDdeClient dde;
  JournalingHost host;
  JournalingProcesses processes;
  JournalingRepairMachine repair;
  // This is declared last because it is put together from the journaling members above. The
  // questions and lead bytes pass through unjournaled, and the recorder is its journal.
  UninstallMachines machines;
};

JournalingMachines::JournalingMachines(UninstallMachines& wrapped, RepairMachine* repair, ActionJournal& journal,
                                       FailureReason reason)
    : parts_(std::make_unique<Parts>(wrapped, repair, journal, std::move(reason))) {}

JournalingMachines::~JournalingMachines() = default;

UninstallMachines& JournalingMachines::Machines() { return parts_->machines; }

RepairMachine& JournalingMachines::Repair() { return parts_->repair; }

// A run counts as failed when it failed by itself, when a change recorded through Changed or as a
// kFailed action failed, or when the journal lost a line. For example, an outcome without failure
// becomes failed after one deletion that Changed recorded as not done.
WorkOutcome JournalingMachines::WithFailures(WorkOutcome outcome) const {
  outcome.failed = outcome.failed || parts_->recorder.Failed();
  return outcome;
}

}  // namespace dellwyn
