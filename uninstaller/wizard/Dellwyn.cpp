// Dellwyn, the uninstaller.
#include <windows.h>

#include "wizard/run_end/core/exit_code.h"
#include "wizard/startup/startup_win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  try {
    return dellwyn::DellwynMain(instance, commandLine ? commandLine : "");
  } catch (...) {
    // Nothing more is changed on the machine; the run ends as a failure.
    return dellwyn::kExitFailed;
  }
}
