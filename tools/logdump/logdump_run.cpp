#include "logdump_run.h"

#include "install_log.h"
#include "log_dump.h"
#include "log_reader.h"

namespace dellwyn {
namespace {

// No windows here: a failure is remembered and printed instead of shown.
class RecordingUi : public LogReaderUi {
 public:
  void RedrawLoadingBar() override {}
  void SetMainCaption(const std::string&) override {}
  void ShowFailure(int textNumber, int captionNumber) override {
    failed = true;
    text = textNumber;
    caption = captionNumber;
  }
  bool failed = false;
  int text = 0;
  int caption = 0;
};

}  // namespace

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
  RecordingUi ui;
  const int result = ReadInstallLog(logPath, appDir, log, machine, ui);
  if (ui.failed) {
    out << "caption: " << messageText(ui.caption) << "\n"
        << "message: " << messageText(ui.text) << "\n";
  } else if (messageOnly) {
    out << "no message\n";
  } else {
    DumpInstallLog(log, appDir, out);
  }
  return result;
}

}  // namespace dellwyn
