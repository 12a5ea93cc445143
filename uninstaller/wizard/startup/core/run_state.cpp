/*
 * Moves data between the run's state and the engine. The command line's switches and choices are
 * taken in once, the engine is handed the facts, the choices and the Cancel flag, and each outcome
 * it returns is merged into the results.
 */
#include "wizard/startup/core/run_state.h"

namespace dellwyn {

std::string SettingsPathFor(const std::string& programPath) {
  // A path shorter than three characters gives just "INI".
  if (programPath.size() < 3) return "INI";
  // Example: "C:\App\Remove.exe" keeps "C:\App\Remove." and gains "INI".
  return programPath.substr(0, programPath.size() - 3) + "INI";
}

std::string ProgramFilesParentOf(const std::optional<std::string>& programFilesDir) {
  if (!programFilesDir) return {};
  const std::size_t lastBackslash = programFilesDir->rfind('\\');
  // A value with no backslash, such as "C:", gives empty.
  if (lastBackslash == std::string::npos) return {};
  return programFilesDir->substr(0, lastBackslash);
}

void TakeCommandLine(const CommandLine& line, RunState& state) {
  state.switches = line.switches;
  state.choices = line.choices;
  state.results.RestartRequested = line.switches.restartAfterwards;
}

RunSettings SettingsOf(const RunState& state) {
  return RunSettings{state.facts, state.choices, state.results.CancelRequested};
}

void TakeOutcome(RunState& state, const WorkOutcome& outcome) {
  RunResults& results = state.results;
  // Each flag is ORed with its old value. Once it is set it stays set, so a later outcome cannot
  // clear what an earlier one raised.
  results.RestartRequested = results.RestartRequested || outcome.restartRequested;
  results.WorkAwaitsRestart = results.WorkAwaitsRestart || outcome.workAwaitsRestart;
  results.OwnFileDeleted = results.OwnFileDeleted || outcome.ownFileDeleted;
  results.RunFailed = results.RunFailed || outcome.failed;
}

}  // namespace dellwyn
