// The uninstaller's main window: the full-screen background with its gradient, owner of the
// message boxes and the wizard, and timer of the waits.
#pragma once

#include <windows.h>

#include "resource_ids.h"
#include "window_drawing.h"

namespace dellwyn {

constexpr char kMainWindowClass[] = "QRVTUninstall";
constexpr int kProgramIconId = DW_PROGRAM_ICON;

// The background's look from the settings file's section "Settings".
struct BackgroundSettings {
  GradientColours colours;
  bool noBackground = true;
};
BackgroundSettings ReadBackgroundSettings();

// Registers the window class; false when that fails.
bool RegisterMainWindowClass(HINSTANCE instance);

// Creates the main window (caption " ", 640 by 480 at the top left) and shows it maximized
// when `shown`; nullptr when it cannot be made.
HWND CreateMainWindow(HINSTANCE instance, const GradientColours& colours, bool shown);

// Paints the 96 bands of the gradient over `client`.
void PaintGradient(HDC dc, const RECT& client, const GradientColours& colours);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace dellwyn
