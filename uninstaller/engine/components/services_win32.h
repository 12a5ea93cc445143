// Service removal against the local machine's service control manager.
#pragma once

#include "engine/run/core/progress_view.h"
#include "engine/components/core/services.h"

namespace dellwyn {

class Win32ServiceMachine : public ServiceMachine {
 public:
  // `view` shows the latest line before each stop of a service.
  explicit Win32ServiceMachine(ProgressView& view) : view_(view) {}
  std::unique_ptr<ServiceManager> ConnectToServiceManager() override;
  std::string ExpandVariables(const std::string& text) override;

 private:
  ProgressView& view_;
};

}  // namespace dellwyn
