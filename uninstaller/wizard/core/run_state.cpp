#include "run_state.h"

namespace dellwyn {

RunState& Run() {
  static RunState state;
  return state;
}

void ResetRunState() { Run() = RunState{}; }

void CancelRun() { Run().CancelRequested = true; }

std::string SettingsPathFor(const std::string& programPath) {
  if (programPath.size() < 3) return "INI";
  return programPath.substr(0, programPath.size() - 3) + "INI";
}

std::string ProgramFilesParentOf(const std::optional<std::string>& programFilesDir) {
  if (!programFilesDir) return {};
  const std::size_t lastBackslash = programFilesDir->rfind('\\');
  if (lastBackslash == std::string::npos) return {};
  return programFilesDir->substr(0, lastBackslash);
}

SystemFacts FactsOf(const RunState& state) {
  return SystemFacts{PlatformFacts{state.PlatformFamily, state.NewShell}, state.SelfPath, state.ProgramFilesParent};
}

RunSettings SettingsOf(const RunState& state) {
  return RunSettings{FactsOf(state),
                     RunChoices{state.RemovalMethod, state.RollbackRequested, state.SilentMode},
                     state.CancelRequested};
}

void TakeOutcome(RunState& state, const WorkOutcome& outcome) {
  state.RebootNeeded = state.RebootNeeded || outcome.rebootNeeded;
  state.WorkAwaitsRestart = state.WorkAwaitsRestart || outcome.workAwaitsRestart;
  state.OwnFileDeleted = state.OwnFileDeleted || outcome.ownFileDeleted;
  state.RunFailed = state.RunFailed || outcome.failed;
}

}  // namespace dellwyn
