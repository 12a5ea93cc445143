// The Win32 side of the run-time state: the facts of the system and the program's own paths,
// which every run finds out before anything else.
#pragma once

#include <string>

#include "wizard/startup/core/run_state.h"

namespace dellwyn {

// The platform family and shell, the program file in long form (selfPath) and its settings
// file (the program file with "INI" for its last three characters); looks up the shell's
// change notification. SHELL32.DLL, once loaded here, stays loaded for the rest of the
// process. programFilesParent is left for ReadProgramFilesParent.
RunFacts ReadRunFacts();

// The part of ReadRunFacts that follows from the program file's name: selfPath is its long
// form, settingsPath the name as given with "INI" for its last three characters.
void SetOwnPaths(RunFacts& facts, const std::string& programFile);

// Sets programFilesParent from HKEY_LOCAL_MACHINE's "ProgramFilesDir": the directory above
// the program files directory, which the removal of directories refuses. Empty when the value
// is missing.
void ReadProgramFilesParent(RunFacts& facts);

}  // namespace dellwyn
