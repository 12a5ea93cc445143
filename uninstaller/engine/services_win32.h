// Service removal against the local machine's service control manager.
#pragma once

#include "services.h"

namespace dellwyn {

class Win32ServiceMachine : public ServiceMachine {
 public:
  std::unique_ptr<ServiceManager> ConnectToServiceManager() override;
  std::string ExpandVariables(const std::string& text) override;
};

}  // namespace dellwyn
