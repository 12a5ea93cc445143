// The facts and settings tests start the engine with.
#pragma once

#include <string>

#include "engine/run/core/run_settings.h"

namespace dellwyn {

// Windows NT family with the new shell; the uninstaller's own file is nowhere.
inline SystemFacts NtFacts(bool newShell = true) {
  return SystemFacts{PlatformFacts{kNtFamily, newShell}, std::string(), std::string()};
}

// Windows 95, 98 or Me.
inline SystemFacts OtherWindowsFacts() {
  return SystemFacts{PlatformFacts{kOtherWindows, true}, std::string(), std::string()};
}

// A run nobody cancels, with `choices` on a system of `facts`.
inline RunSettings UncancelledRun(const RunChoices& choices, const SystemFacts& facts = NtFacts()) {
  static const bool kNeverCancelled = false;
  return RunSettings{facts, choices, kNeverCancelled};
}

}  // namespace dellwyn
