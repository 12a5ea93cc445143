// The uninstaller's program entry: the run-time state, the command line, the temporary
// copy, the windows, the log and the wizard.
#pragma once

#include <windows.h>

#include <string>

namespace dellwyn {

// Runs the uninstaller for `commandLine` (the text after the program's name). Returns the
// program's exit code (exit_code.h), once the removal is complete: the temporary copy it may
// start only deletes the uninstaller's own file and empty folders.
int DellwynMain(HINSTANCE instance, const std::string& commandLine);

}  // namespace dellwyn
