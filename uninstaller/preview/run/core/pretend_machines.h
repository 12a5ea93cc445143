// Every machine of a preview in one bundle: the drivers run for real over machines that
// look at the real ones and change nothing, all sharing one failure reason. The driver's
// decisions come out as in a real run, as far as the system can tell them beforehand.
#pragma once

#include <string>
#include <vector>

#include "deletion_probe.h"
#include "pretend_component_machines.h"
#include "pretend_failure.h"
#include "pretend_file_machine.h"
#include "pretend_ini_machines.h"
#include "pretend_processes.h"
#include "pretend_registry_machine.h"
#include "pretend_repair_machine.h"
#include "pretend_surroundings.h"
#include "registry_lister.h"
#include "repair_machine.h"
#include "uninstall_driver.h"

namespace dellwyn {

// The real machines a preview looks at, and what else it must ask the system.
struct LookedMachines {
  FileMachine& files;
  RegistryMachine& registry;
  IniMachine& ini;
  SystemIniMachine& systemIni;
  SelfRegistrationMachine& selfRegistration;
  ServiceMachine& services;
  DatabaseEngineMachine& databaseEngine;
  DdeClient& dde;
  RepairMachine& repair;
  DeletionProbe& probe;
  RegistryLister& registryLister;
  const LeadBytes& leadBytes;
  std::string temporaryDirectory;               // where list files would be made
  std::vector<std::string> libraryDirectories;  // where libraries named alone are found
};

class PretendMachines {
 public:
  explicit PretendMachines(const LookedMachines& looked);
  PretendMachines(const PretendMachines&) = delete;
  PretendMachines& operator=(const PretendMachines&) = delete;

  // The bundle for RunUninstall and RunRepair (whose repair machine is `repair`).
  UninstallMachines Machines() { return Machines(host); }
  // The same around another host (one that also journals, say).
  UninstallMachines Machines(UninstallHost& otherHost);

  PretendFailure failure;
  PretendFileMachine files;
  PretendRegistryMachine registry;
  PretendIniMachine ini;
  PretendSystemIniMachine systemIni;
  PretendSelfRegistrationMachine selfRegistration;
  PretendServiceMachine services;
  PretendDatabaseEngineMachine databaseEngine;
  PretendDdeClient dde;
  PretendQuestions questions;
  PretendUninstallHost host;
  PretendProcesses processes;
  PretendRepairMachine repair;
  const LeadBytes& leadBytes;
  // The bundle's journal keeps nothing: the preview's journal is that of the journaling
  // machines put around these.
  NoJournal noJournal;
};

}  // namespace dellwyn
