// The uninstaller's windows that the engine draws its progress on and waits with.
#pragma once

#include <windows.h>

#include "background_window_win32.h"
#include "dialog_win32.h"
#include "loading_window_win32.h"
#include "resource_ids.h"

namespace dellwyn {

struct UninstallerWindows {
  explicit UninstallerWindows(const DialogContext& dialogs) : loading(dialogs) {}

  BackgroundWindow main;   // the background window: owner, and timer of the waits
  ProgressDlg loading;     // the loading window, while the log is read
  HWND wizard = nullptr;   // the wizard, later the progress page
};

// Ids of the progress page's controls.
constexpr int kProgressHeadingId = DW_WIZARD_PROGRESS_HEADING;
constexpr int kProgressLineId = DW_WIZARD_PROGRESS_LINE;
constexpr int kProgressBarId = DW_WIZARD_BAR_AREA;

}  // namespace dellwyn
