/*
 * Passes each program run and command start on to the wrapped processes, then records it; once the
 * recorder has stopped, nothing is run or recorded.
 */
#include "engine/programs/core/journaling_processes.h"

namespace dellwyn {

void JournalingProcesses::RunAndWait(const std::string& program, const std::string& arguments) {
  if (recorder_.Stopped()) return;
  inner().RunAndWait(program, arguments);
  recorder_.Made("run program", "\"" + program + "\" " + arguments);
}

void JournalingProcesses::StartCommand(const std::string& commandLine) {
  if (recorder_.Stopped()) return;
  inner().StartCommand(commandLine);
  recorder_.Made("start program", commandLine);
}

}  // namespace dellwyn
