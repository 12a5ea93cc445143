// Programs the uninstaller runs to their end.
#pragma once

#include <string>

#include "engine/programs/core/processes.h"
#include "engine/run/core/progress_view.h"

namespace dellwyn {

// Starts the file `program` (a full path; it is the application started, never found by a
// search) with the command line "\"program\" arguments", in the program's own folder, and
// waits for it to end without dispatching messages. A program that cannot be started is
// passed over.
void RunProgramAndWait(const std::string& program, const std::string& arguments);

// The programs of a run on the running system; `view` shows the latest progress line before
// each wait.
class Win32Processes : public Processes {
 public:
  explicit Win32Processes(ProgressView& view) : view_(view) {}

  void RunAndWait(const std::string& program, const std::string& arguments) override;
  void StartCommand(const std::string& commandLine) override;

 private:
  ProgressView& view_;
};

}  // namespace dellwyn
