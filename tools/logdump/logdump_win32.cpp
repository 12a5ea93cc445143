// logdump on Windows: reads a log against the machine it runs on, as the uninstaller would.
#include <iostream>
#include <string>

#include "log_machine_win32.h"
#include "logdump_run.h"
#include "messages_win32.h"
#include "run_state_win32.h"

int main(int argc, char** argv) {
  bool messageOnly = false;
  std::string logPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--message") {
      messageOnly = true;
    } else if (logPath.empty() && arg.rfind("--", 0) != 0) {
      logPath = arg;
    } else {
      logPath.clear();
      break;
    }
  }
  if (logPath.empty()) {
    std::cerr << "usage: logdump [--message] LOG-PATH\n";
    return 2;
  }
  dellwyn::InitRunState();
  dellwyn::Win32LogMachine machine;
  return dellwyn::RunLogDump(logPath, messageOnly, machine,
                             [](int number) { return dellwyn::MessageText(number); }, std::cout);
}
