// Windows services that an installation set up: stopped and deleted at removal.
#pragma once

#include <memory>
#include <string>

namespace dellwyn {

// A service opened for stopping and deleting; its handle closes when the object goes.
class ServiceHandle {
 public:
  virtual ~ServiceHandle() = default;
  // Sends the stop request; whether the service obeys is not waited for.
  virtual void Stop() = 0;
  // Marks the service for deletion.
  virtual void Delete() = 0;
};

// The service control manager of the local machine, connected; closes when the object goes.
class ServiceManager {
 public:
  virtual ~ServiceManager() = default;
  // The named service with the rights to stop and delete it; nullptr when it cannot be opened.
  virtual std::unique_ptr<ServiceHandle> OpenNamedService(const std::string& name) = 0;
};

// What service removal asks of the machine.
class ServiceMachine {
 public:
  virtual ~ServiceMachine() = default;
  // Nullptr when the manager cannot be reached.
  virtual std::unique_ptr<ServiceManager> ConnectToServiceManager() = 0;
};

// Stops the named service and deletes it. Nothing is checked: a service that does not stop
// is still marked for deletion, and the system removes it once it has stopped.
void RemoveService(ServiceMachine& machine, const std::string& name);

}  // namespace dellwyn
