/*
 * Connects to the service manager, opens the named service and reads its command line; the service
 * is stopped and deleted only when InstallationPrograms finds that the expanded command line runs
 * one of the installation's programs. A manager or service that cannot be opened gives false
 * without a note.
 */
#include "engine/components/core/services.h"

#include "engine/run/core/action_journal.h"
#include "engine/components/core/service_ownership.h"

namespace dellwyn {
namespace {

void NoteLeft(ServiceMachine& machine, const std::string& name, const char* reason) {
  machine.Note("delete service", name, ActionOutcome::kRefusedProtected, reason);
}

}  // namespace

bool RemoveService(ServiceMachine& machine, const std::string& name, InstallationPrograms& programs) {
  const std::unique_ptr<ServiceManager> manager = machine.ConnectToServiceManager();
  if (!manager) return false;
  const std::unique_ptr<ServiceHandle> service = manager->OpenNamedService(name);
  if (!service) return false;
  const std::optional<std::string> commandLine = service->CommandLine();
  if (!commandLine) {
    NoteLeft(machine, name, "left: its configuration cannot be read");
    return false;
  }
  // The command line is expanded first because Runs compares file paths, and a "%NAME%" left in
  // place would match no logged path.
  if (!programs.Runs(machine.ExpandVariables(*commandLine))) {
    NoteLeft(machine, name, "left: its program is not this installation's");
    return false;
  }
  // Stop only sends the request, so Delete follows at once, whether or not the service has
  // stopped.
  service->Stop();
  service->Delete();
  return true;
}

}  // namespace dellwyn
