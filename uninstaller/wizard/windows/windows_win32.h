// The uninstaller's windows that the engine draws its progress on and waits with.
#pragma once

#include <windows.h>

#include "wizard/windows/background_window_win32.h"
#include "wizard/windows/dialog_win32.h"
#include "wizard/startup/loading_window_win32.h"
#include "wizard/resources/resource_ids.h"

namespace dellwyn {

struct UninstallerWindows {
  explicit UninstallerWindows(const DialogContext& dialogs) : loading(dialogs) {}

  BackgroundWindow main;  // the background window: owner, and timer of the waits
  LoadingWindow loading;  // the loading window, while the log is read
  HWND wizard = nullptr;  // the wizard, later the progress page
};

}  // namespace dellwyn
