#include "pause_win32.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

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

// The tick count moves in steps of about 15.6 ms on Windows, far too coarse for the 200 ms
// and 50 ms waits to last their length, so time comes from the monotonic clock (the
// performance counter).
using Clock = std::chrono::steady_clock;

double MsUntil(Clock::time_point due) { return std::chrono::duration<double, std::milli>(due - Clock::now()).count(); }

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

// A wait for a message times out a good tenth of a millisecond late (under Wine) or up to a
// timer step late (on Windows), which a fixed pace of a few milliseconds before each of 300
// message bytes cannot afford. The last stretch of every pause is therefore spent watching the performance counter
// instead. It is short enough that input waits at most that long for the pump, which runs
// again right after it; and it asks nothing of the system meanwhile (under Wine every look at
// the message queue is a round trip to the server, which a busy machine makes slow).
const double kWatchedMs = 2.0;

const double kQueueLookEveryMs = 0.25;

void WatchLastStretch(Clock::time_point due) {
  auto nextLook = Clock::now() + std::chrono::microseconds(static_cast<long>(kQueueLookEveryMs * 1000));
  for (;;) {
    const auto now = Clock::now();
    if (now >= due) return;
    if (now >= nextLook) {
      if (HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0) return;
      nextLook = now + std::chrono::microseconds(static_cast<long>(kQueueLookEveryMs * 1000));
    }
  }
}

// Handles the windows' messages, then sleeps until a message arrives or the system timer
// ticks: a 1 ms wait ends at the timer's next step, which is when the tick count moves.
void PumpAndAwaitNextTick() {
  currentPump();
  MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

std::uint32_t TickCount() { return GetTickCount(); }

}  // namespace

void SetPauseMessagePump(MessagePump pump) { currentPump = pump ? pump : DispatchPendingMessages; }

void PauseUntil(Clock::time_point due) {
  FineTimerResolution resolution;
  for (;;) {
    currentPump();
    const double remaining = MsUntil(due);
    if (remaining <= 0) return;
    if (remaining > kWatchedMs) {
      // Sleep until a message arrives or the last stretch begins, whichever is first.
      const DWORD waitMs = static_cast<DWORD>(remaining - kWatchedMs);
      MsgWaitForMultipleObjectsEx(0, nullptr, waitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    } else {
      WatchLastStretch(due);
    }
  }
}

void Pause(unsigned milliseconds) {
  if (milliseconds == 0) return;
  PauseUntil(Clock::now() + std::chrono::milliseconds(milliseconds));
}

void PumpMessages() { currentPump(); }


void PauseBeforeMessageByte(const MessagePace& pace) {
  if (!pace.IsTickStep()) {
    Pause(pace.fixedMs);
    return;
  }
  WaitForTicks(1, TickCount, PumpAndAwaitNextTick);
}

// Watched the way the pause before a message byte watches it: under Wine the tick count moves
// on as often as the program asks the system something, which the pump's wait does.
double MeasuredTickStepMs() { return MeasureTickStep(TickCount, PumpAndAwaitNextTick); }

}  // namespace signlink
