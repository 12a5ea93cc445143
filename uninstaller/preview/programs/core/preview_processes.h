// The programs of a preview: nothing is started; starting is predicted to succeed.
#pragma once

#include <string>

#include "preview/run/core/preview_failure.h"
#include "engine/programs/core/processes.h"

namespace dellwyn {

class PreviewProcesses : public Processes {
 public:
  explicit PreviewProcesses(PreviewFailure& failure) : failure_(failure) {}
  void RunAndWait(const std::string&, const std::string&) override { failure_.Succeed(); }
  void StartCommand(const std::string&) override { failure_.Succeed(); }

 private:
  PreviewFailure& failure_;
};

}  // namespace dellwyn
