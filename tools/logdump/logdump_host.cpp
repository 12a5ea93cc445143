// logdump on Linux: reads a log file as if it lay at a Windows path on a fake machine on
// which every file exists (see README.md).
#include <fstream>
#include <iostream>
#include <iterator>

#include "fake_log_machine.h"
#include "logdump_run.h"
#include "text/message_text.h"

int main(int argc, char** argv) {
  dellwyn::LogDumpArguments arguments;
  arguments.windowsPath = "C:\\APP\\INSTALL.LOG";
  if (!dellwyn::ParseLogDumpArguments(argc, argv, true, false, arguments)) {
    std::cerr << "usage: logdump [--message] [--path WINDOWS-PATH] LOG-FILE\n";
    return 2;
  }
  dellwyn::FakeLogMachine machine;
  std::ifstream in(arguments.log, std::ios::binary);
  if (in) machine.logFiles[arguments.windowsPath] = std::string(std::istreambuf_iterator<char>(in), {});
  return dellwyn::RunLogDump(arguments.windowsPath, arguments.messageOnly, machine,
                             [](int number) {
                               const char* text = dellwyn::BuiltInMessage(number);
                               return std::string(text ? text : "");
                             },
                             std::cout);
}
