// The programs of a preview: nothing is started; starting is predicted to succeed.
#pragma once

#include <string>

#include "pretend_failure.h"
#include "processes.h"

namespace dellwyn {

class PretendProcesses : public Processes {
 public:
  explicit PretendProcesses(PretendFailure& failure) : failure_(failure) {}
  void RunAndWait(const std::string&, const std::string&) override { failure_.Succeed(); }
  void StartCommand(const std::string&) override { failure_.Succeed(); }

 private:
  PretendFailure& failure_;
};

}  // namespace dellwyn
