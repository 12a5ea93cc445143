// What a removal or a repair is started with, and what it hands back. The program around the
// engine owns the run; the engine reads only what it is given here.
#pragma once

#include <string>

#include "log/core/platform_facts.h"
#include "engine/trust/core/record_judge.h"

namespace dellwyn {

// How the user chose to undo the installation (none yet: the wizard offers the automatic one).
enum class UninstallMethod { kNone, kAutomatic, kCustom, kRepair };

// "none", "automatic", "custom" or "repair": the method as the action log names it.
const char* NameOf(UninstallMethod method);

// The system the run works on, found out once at start.
struct SystemFacts {
  PlatformFacts platform;
  std::string selfPath;            // the uninstaller's own program file, long form
  std::string programFilesParent;  // the directory the removal of directories refuses
};

// The user's choices, fixed before the work starts.
struct RunChoices {
  UninstallMethod method = UninstallMethod::kNone;
  bool rollback = false;  // undo the latest installation only
  bool silent = false;    // ask no one anything
};

// What the work leaves for the end of the run.
struct WorkOutcome {
  // A replacement (or a SYSTEM.INI change) waits for the next start of Windows, and the run
  // asks for it: the program around the engine offers to restart Windows.
  bool restartRequested = false;
  // Something waits for the next start of Windows that does not ask for it: the run is
  // complete only once Windows restarts.
  bool workAwaitsRestart = false;
  bool ownFileDeleted = false;  // the uninstaller's own file is to go once the run ends
  bool failed = false;          // an action failed outright
};

// Everything a removal or a repair is started with. `cancelRequested` is the one flag the
// window's Cancel button raises; the work looks at it between records.
struct RunSettings {
  SystemFacts facts;
  RunChoices choices;
  const bool& cancelRequested;
  // An elevated run's judgement of the progress record it finds beside the log; none for a run
  // that is not elevated, which checks nothing. A pointer rather than a question on the file
  // machine: only the record is judged, once, and every file machine (the preview's and the
  // tests') would otherwise need an answer of its own.
  RecordJudge* recordJudge = nullptr;
};

}  // namespace dellwyn
