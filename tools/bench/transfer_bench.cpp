// A full transfer of a 300-character message from the real main window to the simulated
// sign on COM1, timed from the sign's own time stamps and from the program's side. Run it
// through tests/support/with-signsim (./dev bench does). A benchmark for people, not a test.
#include <windows.h>

#include <cstdio>
#include <string>

#include "../../tests/support/dialog_watcher.h"
#include "../../tests/support/signsim_client.h"
#include "bench_clock_win32.h"
#include "Unit1.h"
#include "Usetcom.h"
#include "korvel_app.h"
#include "sign_commands.h"

namespace {

using bench_clock::Milliseconds;

}  // namespace

int main() {
  try {
    CreateKorvelWindows();
    Form1->Show();
    forms::Application::Instance().ProcessMessages();
    SetCom->PortNumber = 1;
    testing_support::SimulatedSign sign(1);
    sign.SetReply("ack");

    std::string text;
    for (int i = 0; i < 20; ++i) text += "<U41>";
    text += std::string(200, 'M');
    {
      testing_support::DialogWatcher boxes;  // the editor's length box
      Form1->RichEdit1.SetText(text);
      forms::Application::Instance().ProcessMessages();
    }
    const std::size_t frameBytes = signlink::MessageCommand(1, text, 2).size();

    const int kRuns = 5;
    for (int run = 1; run <= kRuns; ++run) {
      sign.StartRecording();
      testing_support::DialogWatcher watcher;
      LARGE_INTEGER start;
      QueryPerformanceCounter(&start);
      Form1->Button1.Click();
      const auto seen = watcher.Seen();
      const auto times = sign.ByteTimes();
      if (seen.empty() || times.size() < frameBytes) {
        std::printf("run %d: transfer did not complete\n", run);
        return 1;
      }
      const double whole = Milliseconds(start, seen.front().seenAt);
      const double messageSpan = (times[frameBytes - 1] - times[0]) / 1000.0;
      const double signSpan = (times.back() - times[0]) / 1000.0;
      const double bound = static_cast<double>(frameBytes) + 200 + 50 + 50 + 50;
      std::printf(
          "run %d: message frame %zu bytes, first to last byte %.1f ms; sign saw first to last byte of the "
          "transfer in %.1f ms; whole transfer (press to result) %.1f ms; bound %.0f ms; ratio %.3f\n",
          run, frameBytes, messageSpan, signSpan, whole, bound, whole / bound);
    }
  } catch (const std::exception& error) {
    std::printf("transfer benchmark failed: %s\n", error.what());
    return 1;
  }
  return 0;
}
