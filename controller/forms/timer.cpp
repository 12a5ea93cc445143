/*
 * Runs a Windows timer on a hidden message-only window: SetEnabled starts or stops timer kTimerId
 * at the interval fixed on construction, and each WM_TIMER for that id reaches HandleMessage,
 * which calls Tick to fire OnTimer.
 */
#include "timer.h"

namespace forms {
namespace {

const UINT_PTR kTimerId = 1;

}  // namespace

Timer::Timer(std::string name, unsigned interval) : Window(std::move(name), FontSpec(), 0), interval_(interval) {
  Create(0, PlainWindowClass("TTimerWindow"), "", 0, Bounds{}, HWND_MESSAGE);
}

void Timer::SetEnabled(bool enabled) {
  // Repeating the current state does nothing, so enabling a running timer does not restart its
  // countdown.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) {
    SetTimer(Handle(), kTimerId, interval_, nullptr);
  } else {
    KillTimer(Handle(), kTimerId);
  }
}

void Timer::Tick() { Fire(OnTimer); }

bool Timer::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_TIMER || wParam != kTimerId) return false;
  Tick();
  result = 0;
  return true;
}

}  // namespace forms
