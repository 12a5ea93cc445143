/*
 * The main background window: its class, its creation, and its gradient painting with colours from
 * the settings file. CreateMainWindow stores the colours in a function-local static that
 * PaintBackground reads on every WM_PAINT, so they must be set before the window is first painted.
 * The window procedure also clears Run().Waiting when the window's timer fires.
 */
#include "background_window_win32.h"

#include "messages_win32.h"
#include "run_state.h"

namespace dellwyn {
namespace {

constexpr char kSettingsSection[] = "Settings";

GradientColours& Colours() {
  static GradientColours colours;
  return colours;
}

int SettingsNumber(const char* key, int defaultValue) {
  const std::string& path = Run().SettingsPath;
  // Without a settings file, each key takes its default value.
  if (path.empty()) return defaultValue;
  return static_cast<int>(GetPrivateProfileIntA(kSettingsSection, key, defaultValue, path.c_str()));
}

void PaintBackground(HWND window) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  PaintGradient(dc, client, Colours());
  EndPaint(window, &paint);
}

}  // namespace

BackgroundSettings ReadBackgroundSettings() {
  BackgroundSettings settings;
  // The defaults run from pure blue at the start to black at the end.
  const Rgb start{SettingsNumber("Start Red", 0), SettingsNumber("Start Green", 0), SettingsNumber("Start Blue", 255)};
  const Rgb end{SettingsNumber("End Red", 0), SettingsNumber("End Green", 0), SettingsNumber("End Blue", 0)};
  settings.colours = GradientFrom(start, end);
  // The background is off unless the settings file sets "No Background" to 0.
  settings.noBackground = SettingsNumber("No Background", 1) != 0;
  return settings;
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = MainWndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kProgramIconId));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // The stock white brush is set here, but WM_ERASEBKGND returns 1 without erasing, so the bands
  // alone show on screen.
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kMainWindowClass;
  return RegisterClassA(&windowClass) != 0;
}

HWND CreateMainWindow(HINSTANCE instance, const GradientColours& colours, bool shown) {
  // This must come first, because UpdateWindow sends WM_PAINT straight away, and that paint reads
  // the stored colours.
  Colours() = colours;
  const HWND window =
      CreateWindowExA(0, kMainWindowClass, " ", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
                      0, 0, 640, 480, nullptr, nullptr, instance, nullptr);
  if (window && shown) {
    ShowWindow(window, SW_SHOWMAXIMIZED);
    UpdateWindow(window);
  }
  return window;
}

void PaintGradient(HDC dc, const RECT& client, const GradientColours& colours) {
  const int height = client.bottom - client.top;
  for (int k = 0; k < kGradientBands; ++k) {
    const Band band = GradientBand(k, height, colours);
    // Band offsets are relative to the client area, so each band spans the full width between its
    // top and bottom.
    const RECT area{client.left, client.top + band.top, client.right, client.top + band.bottom};
    const HBRUSH brush = CreateSolidBrush(RGB(band.colour.red, band.colour.green, band.colour.blue));
    FillRect(dc, &area, brush);
    // One brush per band is made and freed at once, so painting leaves no GDI objects behind.
    DeleteObject(brush);
  }
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintBackground(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the bands cover everything
    case WM_TIMER:
      // A timer tick ends the running wait by clearing the flag that marks it.
      Run().Waiting = false;
      return 0;
    case WM_DESTROY:
      // Closing the window ends the thread's message loop.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace dellwyn
