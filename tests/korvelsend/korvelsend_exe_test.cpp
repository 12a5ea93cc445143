// korvelsend.exe under Wine, run as a scheduled task runs it, against the simulated sign on
// COM1 of the prefix: one message and one clock step arrive as the window sends them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "../support/signsim_client.h"
#include "korvelsend_runner.h"
#include "sender_exit_codes.h"

namespace korvelsend {
namespace {

using testing_support::Printable;
using testing_support::SimulatedSign;

class KorvelsendExeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sign.SetReply("ack");
    sign.StartRecording();
  }
  void TearDown() override { sign.SetReply("ack"); }

  SimulatedSign sign{1};
};

TEST_F(KorvelsendExeTest, MessageAndClockStepOnCom1) {
  // Run with TZ=UTC: the given local time is the UTC time.
  ASSERT_EQ(RunKorvelsend("--port COM1 --sign 3 --speed 5 --message A<U41>B --clock --time \"2008-03-25 10:30:00\" "
                          "--zone +1 --dst-start 2024-03-31T02 --dst-end 2024-10-27T03"),
            kExitOk);
  const std::string expected = std::string("<ID03><L1><PB><FE><MA><WC><FE>A\xC0" "BB4<E>") +
                               "<ID00><SS>080303251030000F<E>" + "<ID00><FC>037<E>" +
                               "<ID00><SC>24033101241027021010024<E>";
  EXPECT_EQ(Printable(sign.WaitForBytes(expected.size())), Printable(expected));
  const auto frames = sign.WaitForFrames(4);
  ASSERT_EQ(frames.size(), 4u);
  for (const auto& frame : frames) EXPECT_EQ(frame.status, "ok") << frame.kind;
}

TEST_F(KorvelsendExeTest, AnswersAndPortsGiveTheirExitCodes) {
  const struct {
    const char* what;
    const char* reply;
    const char* arguments;
    int code;
  } cases[] = {
      {"silent sign", "silent", "--port COM1 --clock", kExitNoAnswer},
      {"negative reply", "nak", "--port \\\\.\\COM1 --clock", kExitUnexpectedAnswer},
      // Not COM5, whose missing device the prefix plays with a directory that Wine refuses
      // as access denied, the answer Windows gives for a port another program holds.
      {"no such port", "ack", "--port \\\\.\\COM20 --clock", kExitPortCannotOpen},
      {"no such port name", "ack", "--port COM9 --clock", kExitBadArgument},
  };
  for (const auto& c : cases) {
    sign.SetReply(c.reply);
    EXPECT_EQ(RunKorvelsend(c.arguments), c.code) << c.what;
  }
}

}  // namespace
}  // namespace korvelsend
