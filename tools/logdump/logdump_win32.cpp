// logdump on Windows: reads a log against the machine it runs on, as the uninstaller would.
#include <iostream>

#include "log_machine_win32.h"
#include "logdump_run.h"
#include "messages_win32.h"
#include "run_state_win32.h"

int main(int argc, char** argv) {
  dellwyn::LogDumpArguments arguments;
  if (!dellwyn::ParseLogDumpArguments(argc, argv, false, arguments)) {
    std::cerr << "usage: logdump [--message] LOG-PATH\n";
    return 2;
  }
  dellwyn::InitRunState();
  dellwyn::Win32LogMachine machine;
  return dellwyn::RunLogDump(arguments.log, arguments.messageOnly, machine,
                             [](int number) { return dellwyn::MessageText(number); }, std::cout);
}
