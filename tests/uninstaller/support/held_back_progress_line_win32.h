// A stand-in for the progress page in the tests of what waits: a window with the progress
// line control, made the wizard of a run for as long as it lives, on which the throttle of
// progress lines is made to hold the newest line back.
#pragma once

#include <windows.h>

#include <string>

#include "wizard/startup/dellwyn_run_win32.h"

namespace dellwyn::testing_support {

class ProgressPageStandIn {
 public:
  explicit ProgressPageStandIn(DellwynRun& run) : run_(run) {
    page_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1280, 200, nullptr, nullptr, nullptr, nullptr);
    line_ = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1200, 80, page_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(DW_WIZARD_PROGRESS_LINE)), nullptr, nullptr);
    run_.windows.wizard = page_;
  }
  ~ProgressPageStandIn() {
    run_.windows.wizard = nullptr;
    DestroyWindow(page_);
  }
  ProgressPageStandIn(const ProgressPageStandIn&) = delete;
  ProgressPageStandIn& operator=(const ProgressPageStandIn&) = delete;

  // Shows lines in quick succession until one is not put on the page at once; returns that
  // line as the page is to show it, or nothing when every line was shown at once.
  std::string HoldBackALine() {
    for (int i = 0; i < 10000; ++i) {
      const std::string text = "Removing File:\r\nC:\\APP\\FILE" + std::to_string(i) + ".DLL";
      run_.progress.ShowText(text);
      if (Shown() != "\r\n\r\n" + text) return "\r\n\r\n" + text;
    }
    return {};
  }

  // The text of the progress line control.
  std::string Shown() const {
    char text[2048] = {};
    GetWindowTextA(line_, text, sizeof text);
    return text;
  }

 private:
  DellwynRun& run_;
  HWND page_ = nullptr;
  HWND line_ = nullptr;
};

}  // namespace dellwyn::testing_support
