// A preview on the running system: the real Win32 machines, only looked at, and the preview
// machines over them. The drivers run over it as over the real machines:
//
//   Win32PreviewMachines preview;
//   UninstallMachines machines = preview.Machines();
//   RunUninstall(log, logPath, machines);          // or RunRepair(log, machines, preview.Repair())
//
// and after each change that comes back false, preview.Failure().reason says why.
#pragma once

#include "engine/components/database_engine_win32.h"
#include "engine/components/dde_client_win32.h"
#include "engine/files/file_machine_win32.h"
#include "engine/ini_files/ini_machine_win32.h"
#include "preview/run/core/preview_machines.h"
#include "preview/files/preview_probe_win32.h"
#include "preview/registry/preview_registry_lister_win32.h"
#include "engine/run/core/progress_view.h"
#include "engine/registry/registry_machine_win32.h"
#include "engine/repair/repair_machine_win32.h"
#include "engine/components/self_registration_win32.h"
#include "engine/components/services_win32.h"
#include "engine/ini_files/system_ini_machine_win32.h"

namespace dellwyn {

class Win32PreviewMachines {
 public:
  Win32PreviewMachines();
  Win32PreviewMachines(const Win32PreviewMachines&) = delete;
  Win32PreviewMachines& operator=(const Win32PreviewMachines&) = delete;

  // The machines for RunUninstall and RunRepair; questions are answered as in a silent run.
  UninstallMachines Machines() { return preview_.Machines(); }
  // The repair's machine for RunRepair.
  RepairMachine& Repair() { return preview_.repair; }
  // Every preview machine, for wrapping them one by one.
  PreviewMachines& Preview() { return preview_; }
  PreviewFailure& Failure() { return preview_.failure; }

 private:
  NoProgressView quiet_;  // nothing is waited for: no component runs, no service stops
  Win32FileMachine files_;
  Win32RegistryMachine registry_;
  Win32IniMachine ini_;
  Win32SystemIniMachine systemIni_;
  Win32SelfRegistrationMachine selfRegistration_;
  Win32ServiceMachine services_;
  Win32DatabaseEngineMachine databaseEngine_;
  Win32DdeClient dde_;
  Win32RepairMachine repair_;
  Win32DeletionProbe probe_;
  Win32RegistryLister registryLister_;
  PreviewMachines preview_;
};

}  // namespace dellwyn
