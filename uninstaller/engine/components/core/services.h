// Windows services that an installation set up: stopped and deleted at removal, when the
// program a service runs is the installation's own.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/run/core/action_journal.h"

namespace dellwyn {

class InstallationPrograms;

// A service opened for reading its configuration, stopping and deleting; its handle closes
// when the object goes.
class ServiceHandle {
 public:
  virtual ~ServiceHandle() = default;
  // The command line the service is started with, as its configuration holds it (with its
  // variables); nothing when the configuration cannot be read.
  virtual std::optional<std::string> CommandLine() = 0;
  // Sends the stop request; whether the service obeys is not waited for.
  virtual void Stop() = 0;
  // Marks the service for deletion.
  virtual void Delete() = 0;
};

// The service control manager of the local machine, connected; closes when the object goes.
class ServiceManager {
 public:
  virtual ~ServiceManager() = default;
  // The named service with the rights to read its configuration, stop and delete it;
  // nullptr when it cannot be opened.
  virtual std::unique_ptr<ServiceHandle> OpenNamedService(const std::string& name) = 0;
};

// What service removal asks of the machine.
class ServiceMachine : public NoteTaker {
 public:
  virtual ~ServiceMachine() = default;

  // Looking.
  // The text with each "%NAME%" of the environment replaced by its value, as the system
  // expands a service's command line.
  virtual std::string ExpandVariables(const std::string& text) = 0;

  // Changing: the manager it hands out opens the services that are stopped and deleted.
  // Nullptr when the manager cannot be reached.
  virtual std::unique_ptr<ServiceManager> ConnectToServiceManager() = 0;
};

// Passes the looking calls on to another machine: the base of the journaling wrapper. The
// changing calls stay pure here, and so does Note: each wrapper implements them itself, so
// that a new changing call does not build until every wrapper has decided what to do with it
// (docs/uninstaller-structure.md).
class ForwardingServiceMachine : public ServiceMachine {
 public:
  explicit ForwardingServiceMachine(ServiceMachine& inner) : inner_(inner) {}

  std::string ExpandVariables(const std::string& text) override { return inner_.ExpandVariables(text); }

  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override = 0;

 protected:
  ServiceMachine& inner() { return inner_; }

 private:
  ServiceMachine& inner_;
};

// Stops the named service and deletes it, when the program it runs is one of `programs`;
// true when it was asked to stop and marked for deletion. A service whose program lies
// elsewhere (a service of the system, of another program) stays, and so does one whose
// configuration cannot be read; both are noted in the action journal. A service that does
// not stop is still marked for deletion, and the system removes it once it has stopped.
bool RemoveService(ServiceMachine& machine, const std::string& name, InstallationPrograms& programs);

}  // namespace dellwyn
