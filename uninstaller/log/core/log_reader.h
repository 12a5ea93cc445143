#pragma once

#include <string>

#include "log/core/install_log.h"
#include "log/core/log_machine.h"
#include "log/core/platform_facts.h"

namespace dellwyn {

// What reading a log depends on besides the log and the machine.
struct ReadingSettings {
  PlatformFacts platform;
  // The command line named the main window's caption: the log's title leaves it alone.
  bool captionGiven = false;
};

// Reads the installation log at `logPath` into `log` (which starts empty) and sets `appDir`
// to the directory the removal of the application starts from (ending in a backslash).
// Returns 0 when the log was read, 1 when it cannot be used; then the message has been
// shown through `ui`.
int ReadInstallLog(const std::string& logPath, std::string& appDir, InstallLog& log, LogMachine& machine,
                   LogReaderUi& ui, const ReadingSettings& settings = ReadingSettings());

}  // namespace dellwyn
