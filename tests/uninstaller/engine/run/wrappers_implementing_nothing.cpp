// Not part of any program: changing_calls_check.cmake compiles it and expects it to fail.
// Each class below derives from a forwarding base and implements nothing, so the compiler
// names, for each, the calls its base leaves to the wrappers; the check compares them with
// the changing calls listed in docs/uninstaller-structure.md. A class is named after the
// interface of its base, as the list names it.
#include "engine/components/core/database_engine.h"
#include "engine/components/core/dde_client.h"
#include "engine/files/core/file_machine.h"
#include "engine/ini_files/core/ini_entries.h"
#include "engine/programs/core/processes.h"
#include "engine/registry/core/registry_machine.h"
#include "engine/components/core/self_registration.h"
#include "engine/components/core/services.h"
#include "engine/ini_files/core/system_ini.h"
#include "engine/run/core/uninstall_host.h"

namespace implementing_nothing {

struct FileMachine : dellwyn::ForwardingFileMachine {
  using ForwardingFileMachine::ForwardingFileMachine;
};
struct RegistryMachine : dellwyn::ForwardingRegistryMachine {
  using ForwardingRegistryMachine::ForwardingRegistryMachine;
};
struct IniMachine : dellwyn::ForwardingIniMachine {
  using ForwardingIniMachine::ForwardingIniMachine;
};
struct SystemIniMachine : dellwyn::ForwardingSystemIniMachine {
  using ForwardingSystemIniMachine::ForwardingSystemIniMachine;
};
struct SelfRegistrationMachine : dellwyn::ForwardingSelfRegistrationMachine {
  using ForwardingSelfRegistrationMachine::ForwardingSelfRegistrationMachine;
};
struct ServiceMachine : dellwyn::ForwardingServiceMachine {
  using ForwardingServiceMachine::ForwardingServiceMachine;
};
struct DatabaseEngineMachine : dellwyn::ForwardingDatabaseEngineMachine {
  using ForwardingDatabaseEngineMachine::ForwardingDatabaseEngineMachine;
};
struct DdeClient : dellwyn::ForwardingDdeClient {
  using ForwardingDdeClient::ForwardingDdeClient;
};
struct Processes : dellwyn::ForwardingProcesses {
  using ForwardingProcesses::ForwardingProcesses;
};
struct UninstallHost : dellwyn::ForwardingUninstallHost {
  using ForwardingUninstallHost::ForwardingUninstallHost;
};

// Each declaration fails: the class is abstract.
void MakeEach(dellwyn::FileMachine& files, dellwyn::RegistryMachine& registry, dellwyn::IniMachine& ini,
              dellwyn::SystemIniMachine& systemIni, dellwyn::SelfRegistrationMachine& selfRegistration,
              dellwyn::ServiceMachine& services, dellwyn::DatabaseEngineMachine& databaseEngine,
              dellwyn::DdeClient& dde, dellwyn::Processes& processes, dellwyn::UninstallHost& host) {
  FileMachine fileWrapper(files);
  RegistryMachine registryWrapper(registry);
  IniMachine iniWrapper(ini);
  SystemIniMachine systemIniWrapper(systemIni);
  SelfRegistrationMachine selfRegistrationWrapper(selfRegistration);
  ServiceMachine serviceWrapper(services);
  DatabaseEngineMachine databaseEngineWrapper(databaseEngine);
  DdeClient ddeWrapper(dde);
  Processes processesWrapper(processes);
  UninstallHost hostWrapper(host);
}

}  // namespace implementing_nothing
