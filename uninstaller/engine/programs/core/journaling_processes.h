// What a journaled run records of the programs it starts (see journaling_machines.h): each
// program run and each command line started.
#pragma once

#include <string>

#include "engine/run/core/journal_recorder.h"
#include "engine/programs/core/processes.h"

namespace dellwyn {

class JournalingProcesses : public ForwardingProcesses {
 public:
  JournalingProcesses(Processes& wrapped, JournalRecorder& recorder)
      : ForwardingProcesses(wrapped), recorder_(recorder) {}

  void RunAndWait(const std::string& program, const std::string& arguments) override;
  void StartCommand(const std::string& commandLine) override;

 private:
  JournalRecorder& recorder_;
};

}  // namespace dellwyn
