// Pause waits at least as long as asked while the windows keep working.
#include "pause_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace signlink {
namespace {

int timerTicks = 0;
int postedSeen = 0;
const UINT kPosted = WM_APP + 1;

LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) ++timerTicks;
  if (message == kPosted) ++postedSeen;
  return DefWindowProcA(window, message, wParam, lParam);
}

class PauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = CountingWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "PauseTestWindow";
    RegisterClassA(&windowClass);
    window = CreateWindowA("PauseTestWindow", "pause", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    timerTicks = 0;
    postedSeen = 0;
  }
  void TearDown() override {
    DestroyWindow(window);
    SetPauseMessagePump(nullptr);
  }

  static double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
  }

  HWND window = nullptr;
};

TEST_F(PauseTest, WaitsAtLeastTheTimeAskedAndKeepsDispatching) {
  SetTimer(window, 1, 20, nullptr);
  PostMessageA(window, kPosted, 0, 0);
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  Pause(200);
  QueryPerformanceCounter(&end);
  KillTimer(window, 1);

  EXPECT_GE(Milliseconds(start, end), 200.0);
  EXPECT_EQ(postedSeen, 1);
  EXPECT_GE(timerTicks, 2);  // a 20 ms timer over 200 ms: the window was not frozen
}

// The paced message: a 1 ms pause before each byte, hundreds in a row, spends its last stretch
// watching the clock; the windows must still be served between the bytes.
TEST_F(PauseTest, PausesInARowKeepDispatching) {
  SetTimer(window, 1, 20, nullptr);
  for (int byte = 0; byte < 300; ++byte) {
    if (byte == 150) PostMessageA(window, kPosted, 0, 0);
    Pause(1);
  }
  KillTimer(window, 1);
  EXPECT_EQ(postedSeen, 1);
  EXPECT_GE(timerTicks, 2);  // a 20 ms timer over at least 300 ms of pauses
}

TEST_F(PauseTest, ShortPausesLastAtLeastTheirLength) {
  for (unsigned ms : {1u, 2u, 5u}) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    Pause(ms);
    QueryPerformanceCounter(&end);
    EXPECT_GE(Milliseconds(start, end), static_cast<double>(ms)) << ms;
  }
}

// The message's default pace: each pause lasts until the tick count has moved on, so bytes in
// a row go out one step of the system timer apart, and the windows are served meanwhile.
TEST_F(PauseTest, TickStepPausesWaitForTheTickCountToMove) {
  SetTimer(window, 1, 20, nullptr);
  DWORD before = GetTickCount();
  for (int byte = 0; byte < 100; ++byte) {
    if (byte == 50) PostMessageA(window, kPosted, 0, 0);
    PauseBeforeMessageByte(MessagePace::TickStep());
    const DWORD now = GetTickCount();
    EXPECT_NE(now, before) << "byte " << byte << ": the tick count did not move";
    before = now;
  }
  KillTimer(window, 1);
  EXPECT_EQ(postedSeen, 1);
}

TEST_F(PauseTest, FixedPaceLastsItsLength) {
  for (unsigned ms : {1u, 5u}) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    PauseBeforeMessageByte(MessagePace::Fixed(ms));
    QueryPerformanceCounter(&end);
    EXPECT_GE(Milliseconds(start, end), static_cast<double>(ms)) << ms;
  }
}

TEST_F(PauseTest, MeasuredTickStepIsWhole) {
  // 1 ms under Wine, about 15.6 on Windows: a step of the counter, never zero.
  const double step = MeasuredTickStepMs();
  EXPECT_GE(step, 1.0);
  EXPECT_LT(step, 100.0);
}

TEST_F(PauseTest, ZeroReturnsWithoutHandlingMessages) {
  PostMessageA(window, kPosted, 0, 0);
  Pause(0);
  EXPECT_EQ(postedSeen, 0);
}

int customPumpCalls = 0;
void CountingPump() { ++customPumpCalls; }

TEST_F(PauseTest, InstalledPumpHandlesTheMessages) {
  customPumpCalls = 0;
  SetPauseMessagePump(CountingPump);
  PostMessageA(window, kPosted, 0, 0);
  Pause(30);
  EXPECT_GE(customPumpCalls, 1);
  EXPECT_EQ(postedSeen, 0);  // the application's pump decides, not Pause
}

TEST_F(PauseTest, QuitIsLeftForTheMessageLoop) {
  PostQuitMessage(7);
  Pause(20);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace signlink
