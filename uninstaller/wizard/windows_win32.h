// The uninstaller's windows that the engine draws its progress on and waits with.
#pragma once

#include <windows.h>

namespace dellwyn {

struct UninstallerWindows {
  HWND main = nullptr;     // the background window: owner, and timer of the waits
  HWND loading = nullptr;  // the loading window, while the log is read
  HWND wizard = nullptr;   // the wizard, later the progress page
};

UninstallerWindows& Windows();

// Ids of the progress page's controls and timers.
constexpr int kProgressHeadingId = 1005;
constexpr int kProgressLineId = 1007;
constexpr int kProgressBarId = 3830;
constexpr UINT_PTR kWaitTimerId = 8298;

}  // namespace dellwyn
