// Progress on the wizard's progress page, and waits that keep the windows alive.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "progress_view.h"
#include "uninstall_host.h"

namespace dellwyn {

// Whether the path line of a progress line is shortened to the width of its control.
enum ProgressLineFit { kWholeLine, kFitPathLine };

// The bar of the progress page: it starts over with `total` steps, moves one step, and is
// painted from ProgressBarCount.
void StartProgressBar(long total);
void AdvanceProgressBar();
const ProgressCount& ProgressBarCount();

// Puts a progress line ("\r\n\r\n" and the text) on the progress page when one is given and
// has the bar redrawn, then lets waiting messages run. Lines come faster than anyone reads
// them: the page is redrawn at most every 30 ms, always with the latest line; the first line
// always shows, and FlushProgressText shows the last. With kFitPathLine the path line is
// shortened (FitPathText) when it is drawn, so the lines never drawn cost no measuring.
void ShowProgressText(const std::optional<std::string>& text, ProgressLineFit fit = kWholeLine);

// Shows the latest progress line and the bar now. Everything that keeps this thread from
// painting for a while (a program run, a service stop, a component's registration, a
// conversation with the program manager, a wait) calls it first, so that the page names what
// is being waited for and not a line from before.
void FlushProgressText();

// With 0, dispatches the messages that are waiting and returns. With a time, shows the
// latest progress line, then dispatches messages until the background window's timer has
// fired after that many milliseconds, sleeping while there are none.
void PumpMessages(unsigned milliseconds);

// Shortens the path line of `text` to the width of `control` in the control's own font.
void FitPathText(HWND control, std::string& text);

// The progress page as the engine's operations see it.
class PageProgressView : public ProgressView {
 public:
  void ShowFittedLine(const std::string& text) override;
  void ShowHeldBackLine() override;
};

}  // namespace dellwyn
