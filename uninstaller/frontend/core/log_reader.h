#pragma once

#include <string>

#include "install_log.h"
#include "log_machine.h"

namespace dellwyn {

// Reads the installation log at `logPath` into `log` (which starts empty) and sets `appDir`
// to the directory the removal of the application starts from (ending in a backslash).
// Returns 0 when the log was read, 1 when it cannot be used; then the message has been
// shown through `ui`. Reads PlatformFamily, NewShell and WindowCaption of Run() and sets its
// loading position and size.
int ReadInstallLog(const std::string& logPath, std::string& appDir, InstallLog& log,
                   LogMachine& machine, LogReaderUi& ui);

}  // namespace dellwyn
