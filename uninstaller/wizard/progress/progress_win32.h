// Progress on the wizard's progress page, and waits that keep the windows alive.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "engine/run/core/progress_view.h"
#include "engine/run/core/uninstall_host.h"
#include "wizard/windows/windows_win32.h"

namespace dellwyn {

// Whether the path line of a progress line is shortened to the width of its control.
enum ProgressLineFit { kWholeLine, kFitPathLine };

// The progress page of a run's windows (the wizard, once it shows the removal): its line,
// its bar, and the message loop that keeps the windows answering while the work goes on.
class ProgressPage {
 public:
  explicit ProgressPage(UninstallerWindows& windows) : windows_(windows) {}
  ProgressPage(const ProgressPage&) = delete;
  ProgressPage& operator=(const ProgressPage&) = delete;

  // The bar: it starts over with `total` steps, moves one step, and is painted from BarCount.
  void StartBar(long total) { bar_ = ProgressCount{0, total}; }
  void AdvanceBar() { ++bar_.done; }
  const ProgressCount& BarCount() const { return bar_; }

  // Puts a progress line ("\r\n\r\n" and the text) on the page when one is given and has the
  // bar redrawn, then lets waiting messages run. Lines come faster than anyone reads them:
  // the page is redrawn at most every 30 ms, always with the latest line; the first line
  // always shows, and Flush shows the last. With kFitPathLine the path line is shortened
  // (FitPathText) when it is drawn, so the lines never drawn cost no measuring.
  void ShowText(const std::optional<std::string>& text, ProgressLineFit fit = kWholeLine);

  // Shows the latest progress line and the bar now. Everything that keeps this thread from
  // painting for a while (a program run, a service stop, a component's registration, a
  // conversation with the program manager, a wait) calls it first, so that the page names
  // what is being waited for and not a line from before.
  void Flush();

  // With 0, dispatches the messages that are waiting and returns. With a time, shows the
  // latest progress line, then dispatches messages until the background window's timer has
  // fired after that many milliseconds, sleeping while there are none.
  void PumpMessages(unsigned milliseconds);

 private:
  // The line the page should show.
  struct Line {
    std::string latest;  // the text of the line control, before fitting and "\r\n\r\n"
    ProgressLineFit fit = kWholeLine;
    bool pending = false;  // `latest` has not been shown yet
    bool shownOnce = false;
    DWORD lastShownAt = 0;
    bool pumpedOnce = false;
    DWORD lastPumpedAt = 0;
  };
  // The controls of the page, looked up once per page.
  struct Controls {
    HWND page = nullptr;
    HWND line = nullptr;
    HWND bar = nullptr;
  };

  const Controls& ControlsOf(HWND page);
  bool DispatchOne();
  void DispatchWaiting();

  UninstallerWindows& windows_;
  Line line_;
  ProgressCount bar_;
  Controls controls_;
};

// Shortens the path line of `text` to the width of `control` in the control's own font.
void FitPathText(HWND control, std::string& text);

// The progress page as the engine's operations see it.
class PageProgressView : public ProgressView {
 public:
  explicit PageProgressView(ProgressPage& page) : page_(page) {}
  void ShowFittedLine(const std::string& text) override;
  void ShowHeldBackLine() override;

 private:
  ProgressPage& page_;
};

}  // namespace dellwyn
