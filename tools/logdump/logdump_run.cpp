#include "logdump_run.h"

#include "install_log.h"
#include "log_dump.h"
#include "log_reader.h"
#include "recording_reader_ui.h"

namespace dellwyn {
bool ParseLogDumpArguments(int argc, char** argv, bool pathOption, LogDumpArguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--message") {
      arguments.messageOnly = true;
    } else if (pathOption && arg == "--path" && i + 1 < argc) {
      arguments.windowsPath = argv[++i];
    } else if (arguments.log.empty() && arg.rfind("--", 0) != 0) {
      arguments.log = arg;
    } else {
      return false;
    }
  }
  return !arguments.log.empty();
}

int RunLogDump(const std::string& logPath, bool messageOnly, LogMachine& machine,
               const std::function<std::string(int)>& messageText, std::ostream& out) {
  InstallLog log;
  std::string appDir;
  RecordingReaderUi ui;  // no windows here: a refusal is printed instead of shown
  const int result = ReadInstallLog(logPath, appDir, log, machine, ui);
  if (!ui.failures.empty()) {
    out << "caption: " << messageText(ui.failures.front().second) << "\n"
        << "message: " << messageText(ui.failures.front().first) << "\n";
  } else if (messageOnly) {
    out << "no message\n";
  } else {
    DumpInstallLog(log, appDir, out);
  }
  return result;
}

}  // namespace dellwyn
