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

const char* NameOf(UninstallMethod method) {
  switch (method) {
    case UninstallMethod::kNone: return "none";
    case UninstallMethod::kAutomatic: return "automatic";
    case UninstallMethod::kCustom: return "custom";
    case UninstallMethod::kRepair: return "repair";
  }
  return "";
}

}  // namespace dellwyn
