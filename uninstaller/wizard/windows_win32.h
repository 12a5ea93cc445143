// The uninstaller's windows that the engine draws its progress on and waits with.
#pragma once

#include <windows.h>

#include "resource_ids.h"

namespace dellwyn {

struct UninstallerWindows {
  HWND main = nullptr;     // the background window: owner, and timer of the waits
  HWND loading = nullptr;  // the loading window, while the log is read
  HWND wizard = nullptr;   // the wizard, later the progress page
};

UninstallerWindows& Windows();

// Ids of the progress page's controls and timers.
constexpr int kProgressHeadingId = DW_WIZARD_PROGRESS_HEADING;
constexpr int kProgressLineId = DW_WIZARD_PROGRESS_LINE;
constexpr int kProgressBarId = DW_WIZARD_BAR_AREA;
constexpr UINT_PTR kWaitTimerId = 8298;

}  // namespace dellwyn
