// A self-registering program for the tests: "/REGSERVER" and "/UNREGSERVER" leave their
// mark, anything else leaves none.
#include <windows.h>

#include <cstring>

#include "component_marks_win32.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "/REGSERVER") == 0 || std::strcmp(argv[1], "/UNREGSERVER") == 0)) {
    dellwyn::testing::LeaveMarks("program", argv[1], nullptr);
  }
  return 0;
}
