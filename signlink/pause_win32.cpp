#include "pause_win32.h"

#include <windows.h>
#include <mmsystem.h>

#include <cmath>

namespace signlink {
namespace {

void DispatchPendingMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the message loop that owns it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

MessagePump currentPump = DispatchPendingMessages;

// The tick count moves in steps of about 15.6 ms on Windows, far too coarse for the 1 ms
// pause before every message byte, so elapsed time comes from the performance counter.
class Stopwatch {
 public:
  Stopwatch() {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
  }
  double ElapsedMs() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - start_.QuadPart) * 1000.0 / static_cast<double>(frequency_.QuadPart);
  }

 private:
  LARGE_INTEGER frequency_;
  LARGE_INTEGER start_;
};

// Waits of a few milliseconds are only honoured to the millisecond while the system timer
// runs at 1 ms resolution; ask for it for the length of one pause.
class FineTimerResolution {
 public:
  FineTimerResolution() : granted_(timeBeginPeriod(1) == TIMERR_NOERROR) {}
  ~FineTimerResolution() {
    if (granted_) timeEndPeriod(1);
  }
  FineTimerResolution(const FineTimerResolution&) = delete;
  FineTimerResolution& operator=(const FineTimerResolution&) = delete;

 private:
  bool granted_;
};

}  // namespace

void SetPauseMessagePump(MessagePump pump) { currentPump = pump ? pump : DispatchPendingMessages; }

void Pause(unsigned milliseconds) {
  if (milliseconds == 0) return;
  FineTimerResolution resolution;
  Stopwatch stopwatch;
  for (;;) {
    currentPump();
    const double remaining = milliseconds - stopwatch.ElapsedMs();
    if (remaining <= 0) return;
    // Sleep until a message arrives or the rest of the pause is over, whichever is first.
    const DWORD waitMs = static_cast<DWORD>(std::ceil(remaining));
    MsgWaitForMultipleObjectsEx(0, nullptr, waitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

}  // namespace signlink
