/*
 * Builds derived paths, turns the run's state into the engine's settings, and folds the engine's
 * outcome back into that state. SettingsOf is what passes facts and choices into the engine;
 * TakeOutcome is the way its results come back.
 */
#include "run_state.h"

namespace dellwyn {

std::string SettingsPathFor(const std::string& programPath) {
  if (programPath.size() < 3) return "INI";
  // "C:\APP\UNINST.EXE" becomes "C:\APP\UNINST.INI"; a path shorter than three characters gives
  // "INI" alone.
  return programPath.substr(0, programPath.size() - 3) + "INI";
}

std::string ProgramFilesParentOf(const std::optional<std::string>& programFilesDir) {
  if (!programFilesDir) return {};
  const std::size_t lastBackslash = programFilesDir->rfind('\\');
  if (lastBackslash == std::string::npos) return {};
  // "C:\Program Files" gives "C:"; a value ending in a backslash loses only that backslash.
  return programFilesDir->substr(0, lastBackslash);
}

SystemFacts FactsOf(const RunFacts& facts) {
  return SystemFacts{PlatformFacts{facts.PlatformFamily, facts.NewShell}, facts.SelfPath, facts.ProgramFilesParent};
}

RunSettings SettingsOf(const RunState& state) {
  return RunSettings{FactsOf(state.facts),
                     RunChoices{state.choice.RemovalMethod, state.choice.RollbackRequested, state.switches.SilentMode},
                     state.results.CancelRequested};
}

void TakeOutcome(RunState& state, const WorkOutcome& outcome) {
  RunResults& results = state.results;
  // Each flag is ORed in, so an outcome can set flags but never clear them, and outcomes may be
  // taken in any order.
  results.RebootNeeded = results.RebootNeeded || outcome.rebootNeeded;
  results.WorkAwaitsRestart = results.WorkAwaitsRestart || outcome.workAwaitsRestart;
  results.OwnFileDeleted = results.OwnFileDeleted || outcome.ownFileDeleted;
  results.RunFailed = results.RunFailed || outcome.failed;
}

}  // namespace dellwyn
