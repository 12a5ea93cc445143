// A preview on the running system: the real Win32 machines, only looked at, and the pretend
// machines over them. The drivers run over it as over the real machines:
//
//   Win32PretendMachines preview;
//   UninstallMachines machines = preview.Machines();
//   RunUninstall(log, logPath, machines);          // or RunRepair(log, machines, preview.Repair())
//
// and after each change that comes back false, preview.Failure().reason says why.
#pragma once

#include "database_engine_win32.h"
#include "dde_client_win32.h"
#include "file_machine_win32.h"
#include "ini_machine_win32.h"
#include "pretend_machines.h"
#include "pretend_probe_win32.h"
#include "pretend_registry_lister_win32.h"
#include "progress_view.h"
#include "registry_machine_win32.h"
#include "repair_machine_win32.h"
#include "self_registration_win32.h"
#include "services_win32.h"
#include "system_ini_machine_win32.h"

namespace dellwyn {

class Win32PretendMachines {
 public:
  Win32PretendMachines();
  Win32PretendMachines(const Win32PretendMachines&) = delete;
  Win32PretendMachines& operator=(const Win32PretendMachines&) = delete;

  // The machines for RunUninstall and RunRepair; questions are answered as in a silent run.
  UninstallMachines Machines() { return pretend_.Machines(); }
  // The repair's machine for RunRepair.
  RepairMachine& Repair() { return pretend_.repair; }
  // Every pretend machine, for wrapping them one by one.
  PretendMachines& Pretend() { return pretend_; }
  PretendFailure& Failure() { return pretend_.failure; }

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
  PretendMachines pretend_;
};

}  // namespace dellwyn
