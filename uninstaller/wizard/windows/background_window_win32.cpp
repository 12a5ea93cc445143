/*
 * Runs the uninstaller's main window. It reads the gradient colours from the settings file,
 * registers a class whose procedure MainWndProc ties each window to its BackgroundWindow object,
 * and paints the gradient band by band on WM_PAINT. RegisterMainWindowClass has to succeed before
 * BackgroundWindow::Create, which passes the object as the creation parameter. MainWndProc stores
 * that pointer in the window's user data at WM_NCCREATE, clears it at WM_NCDESTROY, and forwards
 * every message in between to OnMessage. Wait and OnMessage share waiting_: Wait arms a timer, and
 * the WM_TIMER case clears the flag that ends Wait's loop.
 */
#include "wizard/windows/background_window_win32.h"

namespace dellwyn {
namespace {

constexpr char kSettingsSection[] = "Settings";

void PaintBackground(HWND window, const GradientColours& colours) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  PaintGradient(dc, client, colours);
  EndPaint(window, &paint);
}

}  // namespace

BackgroundSettings ReadBackgroundSettings(const SettingsFile& settings) {
  const auto number = [&settings](const char* key, int defaultValue) {
    return settings.Number(kSettingsSection, key, defaultValue);
  };
  BackgroundSettings background;
  // Missing keys give blue at the top and black at the bottom, the same colours as
  // GradientColours' defaults.
  const Rgb start{number("Start Red", 0), number("Start Green", 0), number("Start Blue", 255)};
  const Rgb end{number("End Red", 0), number("End Green", 0), number("End Blue", 0)};
  background.colours = GradientFrom(start, end);
  // Any non-zero value, the default 1 included, sets noBackground.
  background.noBackground = number("No Background", 1) != 0;
  return background;
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = MainWndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(DW_PROGRAM_ICON));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kMainWindowClass;
  return RegisterClassA(&windowClass) != 0;
}

BackgroundWindow::~BackgroundWindow() {
  // With the user data cleared, MainWndProc sends any later message to DefWindowProcA instead of
  // to this destroyed object.
  if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
}

HWND BackgroundWindow::Create(HINSTANCE instance, const GradientColours& colours, bool shown) {
  colours_ = colours;
  // The this pointer travels as lpCreateParams, so MainWndProc binds the window at WM_NCCREATE,
  // before CreateWindowExA returns.
  const HWND window =
      CreateWindowExA(0, kMainWindowClass, " ", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
                      0, 0, 640, 480, nullptr, nullptr, instance, this);
  if (window && shown) {
    ShowWindow(window, SW_SHOWMAXIMIZED);
    UpdateWindow(window);
  }
  return window;
}

void BackgroundWindow::Wait(unsigned milliseconds, const std::function<void()>& dispatchWaiting) {
  const HWND window = window_;
  waiting_ = true;
  // Ticks reach OnMessage's WM_TIMER case, which clears waiting_. The timer repeats until
  // KillTimer after the loop stops it.
  SetTimer(window, kWaitTimerId, milliseconds, nullptr);
  for (;;) {
    dispatchWaiting();
    // The flag is checked after dispatching and before WaitMessage, so a tick dispatched in this
    // round ends the loop instead of leaving it asleep.
    if (!waiting_) break;
    WaitMessage();
  }
  KillTimer(window, kWaitTimerId);
}

LRESULT BackgroundWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintBackground(window_, colours_);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the bands cover everything
    case WM_TIMER:
      waiting_ = false;
      return 0;
    case WM_DESTROY:
      // Destroying the main window posts WM_QUIT, which ends the thread's message loop.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window_, message, wParam, lParam);
  }
}

void PaintGradient(HDC dc, const RECT& client, const GradientColours& colours) {
  const int height = client.bottom - client.top;
  for (int k = 0; k < kGradientBands; ++k) {
    const Band band = GradientBand(k, height, colours);
    const RECT area{client.left, client.top + band.top, client.right, client.top + band.bottom};
    const HBRUSH brush = CreateSolidBrush(RGB(band.colour.red, band.colour.green, band.colour.blue));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
  }
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* background = static_cast<BackgroundWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    background->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(background));
  }
  // Messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO, find the user data still zero and
  // go to DefWindowProcA.
  auto* background = reinterpret_cast<BackgroundWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!background) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    background->window_ = nullptr;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  return background->OnMessage(message, wParam, lParam);
}

}  // namespace dellwyn
