// The message pace chosen in Korvel.INI reaches the line: the real Korvel.exe, started with
// its settings file beside it, transfers a message to the simulated sign on COM1, and the
// sign's own time stamps of the message's bytes show the pause between them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/dialog_watcher.h"
#include "../support/signsim_client.h"
#include "korvel_process.h"
#include "pause_win32.h"

namespace {

using testing_support::DialogWatcher;
using testing_support::KorvelProcess;
using testing_support::SignFrame;
using testing_support::SimulatedSign;

// The middle gap between the arrivals of the first `count` bytes, in milliseconds. Bytes the
// sign read in one chunk share a time stamp, and the machine is noisy: the median of all the
// message's gaps says what the pace was.
double MedianGapMs(const std::vector<long long>& timesUs, std::size_t count) {
  std::vector<long long> gaps;
  for (std::size_t i = 1; i < count && i < timesUs.size(); ++i) gaps.push_back(timesUs[i] - timesUs[i - 1]);
  if (gaps.empty()) return -1;
  std::sort(gaps.begin(), gaps.end());
  const std::size_t middle = gaps.size() / 2;
  const double median = gaps.size() % 2 ? gaps[middle] : (gaps[middle - 1] + gaps[middle]) / 2.0;
  return median / 1000.0;
}

TEST(PaceFromSettingsTest, PaceInTheSettingsFileSetsTheGapBetweenMessageBytes) {
  // Without a pace the pause before each byte lasts one step of the system timer: about
  // 15.6 ms on Windows, a millisecond under Wine.
  const double tickStepMs = signlink::MeasuredTickStepMs();
  std::printf("system timer step, measured: %.3f ms\n", tickStepMs);

  // Generous bounds, each far from the others' paces: a noisy machine lengthens gaps, and a
  // byte that comes late makes the gap after it short.
  const struct {
    const char* what;
    const char* settings;  // Korvel.INI; nullptr: none
    double atLeastMs;
    double belowMs;
  } cases[] = {
      {"no settings file", nullptr, 0, 20},
      {"no pace", "[Sign]\r\ncomport=1\r\n", 0, 20},
      {"pace=40", "[Sign]\r\ncomport=1\r\npace=40\r\n", 36, 90},
      {"pace=100", "[Sign]\r\npace=100\r\n", 90, 400},
  };
  SimulatedSign sign(1);
  sign.SetReply("ack");
  const std::string text = "PACED BY THE INI";
  for (const auto& c : cases) {
    sign.StartRecording();
    std::vector<SignFrame> frames;
    {
      KorvelProcess korvel(c.settings);
      DialogWatcher transferOk("&Yes", korvel.Id(), "", "Transfer OK!");
      korvel.StartTransfer(text);
      frames = sign.WaitForFrames(4, 30000);
      for (DWORD start = GetTickCount(); transferOk.Seen().empty() && GetTickCount() - start < 10000;) Sleep(50);
      EXPECT_EQ(transferOk.Seen().size(), 1u) << c.what << ": the transfer ended well";
    }
    ASSERT_EQ(frames.size(), 4u) << c.what;
    ASSERT_EQ(frames[0].kind, "message") << c.what;
    ASSERT_EQ(frames[0].status, "ok") << c.what;
    ASSERT_EQ(frames[0].body, "<L1><PB><FE><MC><WC><FE>" + text) << c.what;
    // "<ID", the address, ">", the body, two checksum digits, "<E>".
    const std::size_t messageBytes = 6 + frames[0].body.size() + 5;
    const std::vector<long long> times = sign.ByteTimes();
    ASSERT_GE(times.size(), messageBytes) << c.what;

    const double medianMs = MedianGapMs(times, messageBytes);
    std::printf("%s: median gap between the %zu message bytes at the sign %.3f ms\n", c.what, messageBytes,
                medianMs);
    EXPECT_GE(medianMs, c.atLeastMs) << c.what;
    EXPECT_LT(medianMs, c.belowMs) << c.what;
  }
}

}  // namespace
