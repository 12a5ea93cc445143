// logdump on Linux: reads a log file as if it lay at a Windows path on a made-up machine on
// which every file exists (see README.md).
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "fake_log_machine.h"
#include "logdump_run.h"
#include "message_text.h"
#include "run_state.h"

int main(int argc, char** argv) {
  bool messageOnly = false;
  std::string windowsPath = "C:\\APP\\INSTALL.LOG";
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--message") {
      messageOnly = true;
    } else if (arg == "--path" && i + 1 < argc) {
      windowsPath = argv[++i];
    } else if (file.empty() && arg.rfind("--", 0) != 0) {
      file = arg;
    } else {
      file.clear();
      break;
    }
  }
  if (file.empty()) {
    std::cerr << "usage: logdump [--message] [--path WINDOWS-PATH] LOG-FILE\n";
    return 2;
  }

  dellwyn::Run().PlatformFamily = dellwyn::kNtFamily;
  dellwyn::Run().NewShell = true;
  dellwyn::FakeLogMachine machine;
  std::ifstream in(file, std::ios::binary);
  if (in) machine.logFiles[windowsPath] = std::string(std::istreambuf_iterator<char>(in), {});
  return dellwyn::RunLogDump(windowsPath, messageOnly, machine,
                             [](int number) {
                               const char* text = dellwyn::BuiltInMessage(number);
                               return std::string(text ? text : "");
                             }, std::cout);
}
