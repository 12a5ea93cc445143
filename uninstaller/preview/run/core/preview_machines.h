// Every machine of a preview in one bundle: the drivers run for real over machines that
// look at the real ones and change nothing, all sharing one failure reason. The driver's
// decisions come out as in a real run, as far as the system can tell them beforehand.
#pragma once

#include <string>
#include <vector>

#include "preview/files/core/deletion_probe.h"
#include "preview/components/core/preview_component_machines.h"
#include "preview/run/core/preview_failure.h"
#include "preview/files/core/preview_file_machine.h"
#include "preview/ini_files/core/preview_ini_machines.h"
#include "preview/programs/core/preview_processes.h"
#include "preview/registry/core/preview_registry_machine.h"
#include "preview/repair/core/preview_repair_machine.h"
#include "preview/run/core/preview_surroundings.h"
#include "preview/registry/core/registry_lister.h"
#include "engine/repair/core/repair_machine.h"
#include "engine/run/core/uninstall_driver.h"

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

class PreviewMachines {
 public:
  explicit PreviewMachines(const LookedMachines& looked);
  PreviewMachines(const PreviewMachines&) = delete;
  PreviewMachines& operator=(const PreviewMachines&) = delete;

  // The bundle for RunUninstall and RunRepair (whose repair machine is `repair`).
  UninstallMachines Machines() { return Machines(host); }
  // The same around another host (one that also journals, say).
  UninstallMachines Machines(UninstallHost& otherHost);

  PreviewFailure failure;
  PreviewFileMachine files;
  PreviewRegistryMachine registry;
  PreviewIniMachine ini;
  PreviewSystemIniMachine systemIni;
  PreviewSelfRegistrationMachine selfRegistration;
  PreviewServiceMachine services;
  PreviewDatabaseEngineMachine databaseEngine;
  PreviewDdeClient dde;
  PreviewQuestions questions;
  PreviewUninstallHost host;
  PreviewProcesses processes;
  PreviewRepairMachine repair;
  const LeadBytes& leadBytes;
  // The bundle's journal keeps nothing: the preview's journal is that of the journaling
  // machines put around these.
  NoJournal noJournal;
};

}  // namespace dellwyn
