// The uninstaller's main window: the full-screen background with its gradient, owner of the
// message boxes and the wizard, and timer of the waits.
#pragma once

#include <windows.h>

#include <functional>

#include "wizard/startup/messages_win32.h"
#include "wizard/resources/resource_ids.h"
#include "wizard/windows/core/window_drawing.h"

namespace dellwyn {

constexpr char kMainWindowClass[] = "QRVTUninstall";
// The timer of the waits.
constexpr UINT_PTR kWaitTimerId = 8298;

// The background's look from the settings file's section "Settings".
struct BackgroundSettings {
  GradientColours colours;
  bool noBackground = true;
};
BackgroundSettings ReadBackgroundSettings(const SettingsFile& settings);

// Registers the window class; false when that fails.
bool RegisterMainWindowClass(HINSTANCE instance);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The main window. Its window procedure (MainWndProc) finds this object through the window.
class BackgroundWindow {
 public:
  BackgroundWindow() = default;
  // A window still standing no longer reaches this object.
  ~BackgroundWindow();
  BackgroundWindow(const BackgroundWindow&) = delete;
  BackgroundWindow& operator=(const BackgroundWindow&) = delete;

  // Creates the window (caption " ", 640 by 480 at the top left) painted in `colours`, and
  // shows it maximized when `shown`; nullptr when it cannot be made.
  HWND Create(HINSTANCE instance, const GradientColours& colours, bool shown);

  // The window; nullptr before it is made and once it is destroyed.
  HWND Handle() const { return window_; }

  // Calls `dispatchWaiting` (which dispatches the messages waiting) until the window's timer
  // has fired after that many milliseconds, sleeping while no message waits.
  void Wait(unsigned milliseconds, const std::function<void()>& dispatchWaiting);

  // Whether a wait on the window's timer is running.
  bool Waiting() const { return waiting_; }

 private:
  friend LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  GradientColours colours_;
  HWND window_ = nullptr;
  bool waiting_ = false;
};

// Paints the 96 bands of the gradient over `client`.
void PaintGradient(HDC dc, const RECT& client, const GradientColours& colours);

}  // namespace dellwyn
