#include "services.h"

namespace dellwyn {

void RemoveService(ServiceMachine& machine, const std::string& name) {
  const std::unique_ptr<ServiceManager> manager = machine.ConnectToServiceManager();
  if (!manager) return;
  if (const std::unique_ptr<ServiceHandle> service = manager->OpenNamedService(name)) {
    service->Stop();
    service->Delete();
  }
}

}  // namespace dellwyn
