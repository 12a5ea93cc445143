// Service removal against the local machine's service control manager.
#pragma once

#include "services.h"

namespace dellwyn {

class Win32ServiceMachine : public ServiceMachine {
 public:
  std::unique_ptr<ServiceManager> ConnectToServiceManager() override;
};

// RemoveService on the running system.
void RemoveService(const std::string& name);

}  // namespace dellwyn
