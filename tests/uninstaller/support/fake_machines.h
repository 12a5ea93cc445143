// Every machine an uninstall or a repair works on, fake, with the seam that hands them to
// the drivers. Test fixtures take them as members of their own.
#pragma once

#include "collected_journal.h"
#include "fake_component_machines.h"
#include "fake_dde_client.h"
#include "fake_file_machine.h"
#include "fake_ini_machine.h"
#include "fake_registry_machine.h"
#include "fake_system_ini_machine.h"
#include "fake_uninstall_host.h"
#include "engine/run/core/run_settings.h"
#include "scripted_questions.h"
#include "test_run_settings.h"
#include "engine/run/core/uninstall_driver.h"

namespace dellwyn {

struct FakeMachines {
  // The machines as the drivers take them, around `otherHost` when one is given.
  UninstallMachines Machines() { return Machines(host); }
  UninstallMachines Machines(UninstallHost& otherHost) {
    // What the removal notes with a machine goes into the one journal, as in the program.
    files.notes = registry.notes = selfRegistration.notes = services.notes = &journal;
    return UninstallMachines{files, registry, ini, systemIni, selfRegistration, services, databaseEngine,
                             dde, questions, otherHost, host, leadBytes, journal};
  }
  // What the drivers are started with: `facts`, `choices`, the Cancel flag and the judge of the
  // progress record (an elevated run's; none by default).
  RunSettings Settings() const { return RunSettings{facts, choices, cancelRequested, recordJudge}; }

  FakeFileMachine files;
  FakeRegistryMachine registry;
  FakeIniMachine ini;
  FakeSystemIniMachine systemIni;
  FakeSelfRegistrationMachine selfRegistration;
  FakeServiceMachine services;
  FakeDatabaseEngineMachine databaseEngine;
  FakeDdeClient dde;
  ScriptedQuestions questions;
  FakeUninstallHost host{files};
  LeadBytes leadBytes;
  testing::CollectedJournal journal;

  // A Windows NT family system with the new shell; the uninstaller's own file is nowhere in
  // the machines unless a test puts it there.
  SystemFacts facts = NtFacts();
  RunChoices choices;
  bool cancelRequested = false;
  RecordJudge* recordJudge = nullptr;
};

}  // namespace dellwyn
