#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "log_machine.h"

namespace dellwyn {

struct LogDumpArguments {
  bool messageOnly = false;
  std::string windowsPath;  // --path (host build only)
  std::string log;
};

// Reads logdump's command line; false when it is not usable. `--path` is accepted only when
// `pathOption` is set.
bool ParseLogDumpArguments(int argc, char** argv, bool pathOption, LogDumpArguments& arguments);

// Reads the log at `logPath` on `machine` and writes its model to `out`; with
// `messageOnly`, writes instead the message the reader would show ("no message" when it
// read the log). `messageText` gives a message by number. Returns 0 when the log was read,
// 1 when the reader refused it.
int RunLogDump(const std::string& logPath, bool messageOnly, LogMachine& machine,
               const std::function<std::string(int)>& messageText, std::ostream& out);

}  // namespace dellwyn
