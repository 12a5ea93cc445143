// A full transfer of a 300-character message from the real main window to the simulated
// sign on COM1, timed from the sign's own time stamps and from the program's side, against the
// bound of the pacing in force: one pause per message byte (the measured step of the system
// timer, or the pace set in Korvel.INI) + 200 + 50 + 50 + 50 ms. Run it through
// tests/support/with-signsim (./dev bench does). Then the window's pacing at a fixed pace of 16
// and of 40 ms (as Korvel.INI's "pace=" sets it): the median gap between the message's bytes as
// the sign stamped them, against the goal of 2 % above the pace. A benchmark for people, not a
// test.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../tests/support/dialog_watcher.h"
#include "../../tests/support/signsim_client.h"
#include "bench_clock_win32.h"
#include "bench_figures.h"
#include "Unit1.h"
#include "Usetcom.h"
#include "korvel_app.h"
#include "message_pace.h"
#include "pause_win32.h"
#include "sign_commands.h"

namespace {

using bench_clock::Milliseconds;

// Transfers `text` three times at a fixed pace of `paceMs` and prints the median gap between
// the message's bytes at the sign. False when a transfer did not complete.
bool MeasurePace(const KorvelWindows& windows, testing_support::SimulatedSign& sign, const std::string& text,
                 unsigned paceMs) {
  windows.setCom.MessagePace = signlink::MessagePace::Fixed(paceMs);
  const std::size_t frameBytes = signlink::MessageCommand(1, text, 2).size();
  std::vector<std::vector<long long>> runs;
  for (int run = 1; run <= 3; ++run) {
    sign.StartRecording();
    testing_support::DialogWatcher watcher("&Yes");
    windows.mainWindow.TransferButton.Click();
    const auto times = sign.ByteTimes();
    if (watcher.Seen().empty() || times.size() < frameBytes) {
      std::printf("pace=%u, run %d: transfer did not complete\n", paceMs, run);
      return false;
    }
    runs.emplace_back(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(frameBytes));
  }
  const double median = uninstall_bench::MedianGapMs(runs);
  const double over = uninstall_bench::PercentOver(median, paceMs);
  std::printf("window, pace=%u: median gap between message bytes %.2f ms over 3 transfers of %zu bytes, %+.1f %% "
              "(goal: within %.0f %%) %s\n",
              paceMs, median, frameBytes, over, uninstall_bench::kPaceGoalPercent,
              over <= uninstall_bench::kPaceGoalPercent ? "met" : "MISSED");
  return true;
}

}  // namespace

int main() {
  try {
    const KorvelWindows windows = CreateKorvelWindows();
    TForm1& form = windows.mainWindow;
    form.Show();
    forms::Application::Instance().ProcessMessages();
    windows.setCom.PortNumber = 1;
    testing_support::SimulatedSign sign(1);
    sign.SetReply("ack");

    std::string text;
    for (int i = 0; i < 20; ++i) text += "<U41>";
    text += std::string(200, 'M');
    {
      testing_support::DialogWatcher boxes("&Yes");  // the editor's length box
      form.MessageEditor.SetText(text);
      forms::Application::Instance().ProcessMessages();
    }
    const std::size_t frameBytes = signlink::MessageCommand(1, text, 2).size();
    const signlink::MessagePace pace = windows.setCom.MessagePace;
    const double tickStep = signlink::MeasuredTickStepMs();
    const double pauseMs = pace.IsTickStep() ? tickStep : static_cast<double>(pace.fixedMs);
    const double bound = static_cast<double>(frameBytes) * pauseMs + 200 + 50 + 50 + 50;
    std::printf("system timer step, measured: %.3f ms; pace in force: %s before each message byte; bound: %zu bytes x "
                "%.3f ms + 200 + 50 + 50 + 50 = %.0f ms\n",
                tickStep, signlink::DescribePace(pace).c_str(), frameBytes, pauseMs, bound);

    const int kRuns = 5;
    for (int run = 1; run <= kRuns; ++run) {
      sign.StartRecording();
      testing_support::DialogWatcher watcher("&Yes");
      LARGE_INTEGER start;
      QueryPerformanceCounter(&start);
      form.TransferButton.Click();
      const auto seen = watcher.Seen();
      const auto times = sign.ByteTimes();
      if (seen.empty() || times.size() < frameBytes) {
        std::printf("run %d: transfer did not complete (%zu boxes, %zu of %zu message bytes at the sign; status \"%s\")\n",
                    run, seen.size(), times.size(), frameBytes, form.StatusLine.PanelText(0).c_str());
        return 1;
      }
      const double whole = Milliseconds(start, seen.front().seenAt);
      const double messageSpan = (times[frameBytes - 1] - times[0]) / 1000.0;
      const double signSpan = (times.back() - times[0]) / 1000.0;
      std::printf(
          "run %d: message frame %zu bytes, first to last byte %.1f ms; sign saw first to last byte of the "
          "transfer in %.1f ms; whole transfer (press to result) %.1f ms; bound %.0f ms; ratio %.3f\n",
          run, frameBytes, messageSpan, signSpan, whole, bound, whole / bound);
    }

    const std::string paced(100, 'P');
    {
      testing_support::DialogWatcher boxes("&Yes");
      form.MessageEditor.SetText(paced);
      forms::Application::Instance().ProcessMessages();
    }
    for (unsigned paceMs : {16u, 40u}) {
      if (!MeasurePace(windows, sign, paced, paceMs)) return 1;
    }
  } catch (const std::exception& error) {
    std::printf("transfer benchmark failed: %s\n", error.what());
    return 1;
  }
  return 0;
}
