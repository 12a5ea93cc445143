// The uninstaller's program entry: the run-time state, the command line, the temporary
// copy, the windows, the log and the wizard.
#pragma once

#include <windows.h>

#include <string>

namespace dellwyn {

// Runs the uninstaller for `commandLine` (the text after the program's name). Returns the
// program's exit code, which is 0 in every case.
int DellwynMain(HINSTANCE instance, const std::string& commandLine);

}  // namespace dellwyn
