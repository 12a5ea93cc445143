#include "test_programs_win32.h"

namespace dellwyn::testing {
namespace {

std::string FromUnixPath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

}  // namespace

std::string CallRecorderProgram() { return FromUnixPath(DELLWYN_CALL_RECORDER_UNIX_PATH); }
std::string ComponentLibrary() { return FromUnixPath(DELLWYN_TEST_COMPONENT_LIBRARY_UNIX_PATH); }
std::string ComponentProgram() { return FromUnixPath(DELLWYN_TEST_COMPONENT_PROGRAM_UNIX_PATH); }
std::string TestServiceProgram() { return FromUnixPath(DELLWYN_TEST_SERVICE_UNIX_PATH); }
std::string LogDumpProgram() { return FromUnixPath(LOGDUMP_UNIX_PATH); }

}  // namespace dellwyn::testing
