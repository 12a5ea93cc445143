/*
 * Wraps the local service control manager in the ServiceManager and ServiceHandle interfaces.
 * ConnectToServiceManager opens the manager with connect rights, OpenNamedService opens one
 * service by name, and each wrapper closes its own handle when destroyed. The free RemoveService
 * builds a machine for the call and passes it to the other RemoveService overload.
 */
#include "services_win32.h"

#include <windows.h>

namespace dellwyn {
namespace {

class Win32Service : public ServiceHandle {
 public:
  explicit Win32Service(SC_HANDLE service) : service_(service) {}
  ~Win32Service() override { CloseServiceHandle(service_); }
  // Copying is deleted because two copies would each close the same handle.
  Win32Service(const Win32Service&) = delete;
  Win32Service& operator=(const Win32Service&) = delete;

  void Stop() override {
    SERVICE_STATUS status{};
    ControlService(service_, SERVICE_CONTROL_STOP, &status);
  }
  void Delete() override { DeleteService(service_); }

 private:
  SC_HANDLE service_;
};

class Win32ServiceManager : public ServiceManager {
 public:
  explicit Win32ServiceManager(SC_HANDLE manager) : manager_(manager) {}
  ~Win32ServiceManager() override { CloseServiceHandle(manager_); }
  Win32ServiceManager(const Win32ServiceManager&) = delete;
  Win32ServiceManager& operator=(const Win32ServiceManager&) = delete;

  std::unique_ptr<ServiceHandle> OpenNamedService(const std::string& name) override {
    // Only delete and stop rights are asked for, the two that Stop and Delete use; a service that
    // is absent or refuses them yields null.
    const SC_HANDLE service = OpenServiceA(manager_, name.c_str(), DELETE | SERVICE_STOP);
    if (!service) return nullptr;
    return std::make_unique<Win32Service>(service);
  }

 private:
  SC_HANDLE manager_;
};

}  // namespace

std::unique_ptr<ServiceManager> Win32ServiceMachine::ConnectToServiceManager() {
  const SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
  // A manager that cannot be opened yields null rather than an object.
  if (!manager) return nullptr;
  return std::make_unique<Win32ServiceManager>(manager);
}

void RemoveService(const std::string& name) {
  Win32ServiceMachine machine;
  RemoveService(machine, name);
}

}  // namespace dellwyn
