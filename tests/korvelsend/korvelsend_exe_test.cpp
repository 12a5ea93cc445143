// korvelsend.exe under Wine, run as a scheduled task runs it, against the simulated sign on
// COM1 of the prefix and signs behind network serial servers on this machine: one message and
// one clock step arrive as the window sends them.
#include <winsock2.h>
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

// One message and its clock step, and what the sign receives of them. Run with TZ=UTC: the
// given local time is the UTC time.
const char kTransfer[] = " --sign 3 --speed 5 --message A<U41>B --clock --time \"2008-03-25 10:30:00\" --zone +1 "
                         "--dst-start 2024-03-31T02 --dst-end 2024-10-27T03";
const std::string kTransferBytes = std::string("<ID03><L1><PB><FE><MA><WC><FE>A\xC0" "BB4<E>") +
                                   "<ID00><SS>080303251030000F<E>" + "<ID00><FC>037<E>" +
                                   "<ID00><SC>24033101241027021010024<E>";

TEST_F(KorvelsendExeTest, MessageAndClockStepOnCom1) {
  ASSERT_EQ(RunKorvelsend(std::string("--port COM1") + kTransfer), kExitOk);
  const std::string& expected = kTransferBytes;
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
      // The whole answer must come within 1.1 s of the time-zone command.
      {"answer late by half the bound", "late 550", "--port COM1 --clock", kExitOk},
      {"answer late past the bound", "late 1200", "--port COM1 --clock", kExitNoAnswer},
  };
  for (const auto& c : cases) {
    sign.SetReply(c.reply);
    EXPECT_EQ(RunKorvelsend(c.arguments), c.code) << c.what;
    Sleep(c.code == kExitNoAnswer ? 1500 : 0);  // a late answer comes and goes before the next case
  }
}

// COM4 of this test's CTest entry: a sign that hangs up once the clock step's 81 bytes have
// arrived, while its answer is awaited. Wine reads such a line as a quiet one; the sender must
// still report the port's failure (7), not a sign that did not answer (5).
TEST_F(KorvelsendExeTest, LineThatHangsUpWhileTheAnswerIsAwaitedIsAPortFailure) {
  const SimulatedSign cut(4);
  EXPECT_EQ(RunKorvelsend("--port COM4 --clock --zone UTC"), kExitPortFailed);
  EXPECT_EQ(cut.WaitForBytes(81).size(), 81u) << "the whole clock step arrived";
}

// A loopback TCP port that nothing listens on: taken from the system, then let go.
std::string ClosedNetworkPort() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return "";
  const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in loopback = {};
  loopback.sin_family = AF_INET;
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof loopback;
  std::string name;
  if (probe != INVALID_SOCKET && bind(probe, reinterpret_cast<sockaddr*>(&loopback), length) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&loopback), &length) == 0) {
    name = "socket://127.0.0.1:" + std::to_string(ntohs(loopback.sin_port));
  }
  if (probe != INVALID_SOCKET) closesocket(probe);
  WSACleanup();
  return name;
}

// A sign behind a network serial server gets, byte for byte, what the same command sends to
// the sign on COM1, and its answer is read the same way.
TEST_F(KorvelsendExeTest, NetworkSignGetsWhatCom1Gets) {
  SimulatedSign network = SimulatedSign::BehindServer("network");
  network.SetReply("ack");
  ASSERT_EQ(RunKorvelsend(std::string("--port COM1") + kTransfer), kExitOk);
  ASSERT_EQ(RunKorvelsend("--port " + network.NetworkPortName() + kTransfer), kExitOk);
  EXPECT_EQ(Printable(sign.WaitForBytes(kTransferBytes.size())), Printable(kTransferBytes));
  EXPECT_EQ(Printable(network.WaitForBytes(kTransferBytes.size())), Printable(kTransferBytes));
  EXPECT_EQ(network.WaitForReplyBytes(3), "ACK");
}

// A network sign that cannot be reached, or whose server drops the connection while the
// message goes out, ends the run with its own exit code, promptly.
TEST_F(KorvelsendExeTest, NetworkFailuresEndPromptlyWithTheirOwnCodes) {
  const SimulatedSign dropping = SimulatedSign::BehindServer("dropping");
  const std::string closed = ClosedNetworkPort();
  ASSERT_FALSE(closed.empty());
  const struct {
    const char* what;
    std::string arguments;
    int code;
  } cases[] = {
      {"dropped mid-message",
       "--port " + dropping.NetworkPortName() + " --pace 5 --message \"THE SERVER GOES AWAY HALF WAY THROUGH\"",
       kExitPortFailed},
      {"connection refused", "--port " + closed + " --message HELLO", kExitPortCannotOpen},
      {"name not known", "--port socket://no-such-sign-server.invalid:4001 --message HELLO", kExitUnknownServer},
  };
  for (const auto& c : cases) {
    const DWORD started = GetTickCount();
    EXPECT_EQ(RunKorvelsend(c.arguments), c.code) << c.what;
    // Bounded by the sender's own limits (5 s to connect, a second per byte), with room for a
    // slow machine: a hang would take far longer.
    EXPECT_LT(GetTickCount() - started, 20000u) << c.what;
  }
  EXPECT_EQ(dropping.WaitForBytes(20).size(), 20u) << "the server took 20 bytes, then dropped";
}

}  // namespace
}  // namespace korvelsend
