// The serial link against simulated signs on real (Wine) COM ports: COM1 and COM8 have a
// sign attached, COM5 has nothing.
#include "serial_port_win32.h"
#include "sign_commands.h"
#include "sign_exchange.h"
#include "sign_io_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../support/comm_state_recorder.h"
#include "../support/signsim_client.h"

namespace signlink {
namespace {

using testing_support::CommStateCall;
using testing_support::CommStateRecorder;
using testing_support::Printable;
using testing_support::SimulatedSign;

// A command on the port, as the window writes it.
bool WriteCommand(SerialPort& port, const std::string& command) {
  WindowPortLink line(port);
  return signlink::WriteCommand(line, command);
}

// The sign's answer, as the window awaits it: "ACK" by the deadline.
bool ReadSignReply(SerialPort& port) {
  WindowPortLink line(port);
  return AwaitSignReply(line).Acknowledged();
}

DCB LineStateOf(HANDLE port) {
  DCB line;
  ZeroMemory(&line, sizeof line);
  line.DCBlength = sizeof line;
  EXPECT_TRUE(GetCommState(port, &line));
  return line;
}

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    com1.SetReply("ack");
    com1.StartRecording();
    com8.StartRecording();
  }
  void TearDown() override { com1.SetReply("ack"); }

  // A time-zone command for sign 1: the command the sign answers.
  static std::string ZoneCommand() {
    TimeZoneFields zone;
    zone.start = {2024, 3, 31, 1};
    zone.end = {2024, 10, 27, 2};
    zone.eastOfUtc = true;
    zone.offset = "0100";
    return TimeZoneCommand(1, zone);
  }

  SimulatedSign com1{1};
  SimulatedSign com8{8};
};

TEST_F(SerialPortTest, EveryByteValueArrivesExactlyAndInOrder) {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  bytes += MessageCommand(1, "HELLO <U41>", 2);

  {
    SerialPort port;
    ASSERT_TRUE(port.OpenPort(1, 9600));
    WriteCommand(port, bytes);
  }

  EXPECT_EQ(Printable(com1.WaitForBytes(bytes.size())), Printable(bytes));
}

TEST_F(SerialPortTest, PortNumbersOutsideOneToEightMeanCom1) {
  const struct {
    int portNumber;
    int expectedCom;
  } cases[] = {{0, 1}, {9, 1}, {-5, 1}, {1, 1}, {8, 8}};
  for (const auto& c : cases) {
    com1.StartRecording();
    com8.StartRecording();
    const std::string marker = "port " + std::to_string(c.portNumber);

    {
      SerialPort port;
      ASSERT_TRUE(port.OpenPort(c.portNumber, 9600)) << marker;
      WriteCommand(port, marker);
    }

    SimulatedSign& expected = c.expectedCom == 1 ? com1 : com8;
    SimulatedSign& other = c.expectedCom == 1 ? com8 : com1;
    EXPECT_EQ(expected.WaitForBytes(marker.size()), marker) << marker;
    other.SettleLine();
    EXPECT_EQ(other.ReceivedBytes(), "") << marker;
  }
}

TEST_F(SerialPortTest, PortWithoutDeviceCannotBeOpened) {
  SerialPort missing;
  EXPECT_FALSE(missing.OpenPort(5, 9600));
  EXPECT_EQ(missing.PortHandle(), INVALID_HANDLE_VALUE);
  // The failed open must not block the next operation.
  SerialPort next;
  EXPECT_TRUE(next.OpenPort(1, 9600));
}

TEST_F(SerialPortTest, SecondOpenWhileHeldFailsAndLeavesTheFirstWorking) {
  {
    SerialPort first;
    ASSERT_TRUE(first.OpenPort(1, 9600));
    const HANDLE held = first.PortHandle();

    SerialPort second;
    EXPECT_FALSE(second.OpenPort(1, 9600));
    EXPECT_FALSE(second.OpenPort(8, 9600));  // any port: there is one link
    second.ClosePort();                      // closing a port never opened frees nothing
    EXPECT_EQ(first.PortHandle(), held);
    EXPECT_FALSE(SerialPort().OpenPort(1, 9600));

    WriteCommand(first, "still mine");
    EXPECT_EQ(com1.WaitForBytes(10), "still mine");
    com8.SettleLine();
    EXPECT_EQ(com8.ReceivedBytes(), "");
  }

  // Free again once the holder has gone.
  SerialPort next;
  EXPECT_TRUE(next.OpenPort(1, 9600));
}

// Whatever another program left on the port (handshaking that waits for a CTS the cable lacks,
// XON/XOFF, write time-outs of "for ever"), the port is opened so that nothing can hang.
TEST_F(SerialPortTest, LineSettingsAreAppliedOverWhatThePortWasLeftWith) {
  const HANDLE other = CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  DCB left;
  ZeroMemory(&left, sizeof left);
  left.DCBlength = sizeof left;
  ASSERT_TRUE(GetCommState(other, &left));
  left.BaudRate = 2400;
  left.fOutxCtsFlow = TRUE;
  left.fOutxDsrFlow = TRUE;
  left.fOutX = TRUE;
  left.fInX = TRUE;
  left.fRtsControl = RTS_CONTROL_HANDSHAKE;
  left.fDtrControl = DTR_CONTROL_HANDSHAKE;
  ASSERT_TRUE(SetCommState(other, &left));
  COMMTIMEOUTS forEver = {MAXDWORD, 50, 0, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(other, &forEver));
  CloseHandle(other);

  SerialPort port;
  ASSERT_TRUE(port.OpenPort(1, 9600));
  DCB line;
  ZeroMemory(&line, sizeof line);
  line.DCBlength = sizeof line;
  ASSERT_TRUE(GetCommState(port.PortHandle(), &line));
  EXPECT_EQ(line.BaudRate, 9600u);
  EXPECT_EQ(line.ByteSize, 8);
  EXPECT_EQ(line.Parity, NOPARITY);
  EXPECT_EQ(line.StopBits, ONESTOPBIT);
  EXPECT_FALSE(line.fOutxCtsFlow) << "no waiting for CTS";
  EXPECT_FALSE(line.fOutxDsrFlow) << "no waiting for DSR";
  EXPECT_FALSE(line.fOutX) << "no stop at an XOFF from the line";
  EXPECT_FALSE(line.fInX);
  EXPECT_NE(line.fRtsControl, static_cast<DWORD>(RTS_CONTROL_HANDSHAKE));
  EXPECT_NE(line.fDtrControl, static_cast<DWORD>(DTR_CONTROL_HANDSHAKE));
  COMMTIMEOUTS timeouts;
  ASSERT_TRUE(GetCommTimeouts(port.PortHandle(), &timeouts));
  EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 1100u);
  EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(timeouts.ReadIntervalTimeout, 0u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
  EXPECT_GT(timeouts.WriteTotalTimeoutConstant, 0u) << "a write gives up in the end";
  EXPECT_LE(timeouts.WriteTotalTimeoutConstant, 5000u);

  // And the line still carries every byte.
  WriteCommand(port, "settled");
  EXPECT_EQ(com1.WaitForBytes(7), "settled");
}

// An RS-485 adapter's set-up (another program, another handle) leaves RTS switching the
// line's direction and DTR off; the port must take RTS and DTR as it finds them, or the sign's
// "ACK" is never heard. Read back after the reopen where the system holds RTS toggle for a
// handle. Wine on a pty holds none of it: SetCommState refuses RTS toggle (error 50, not
// supported), and GetCommState reports RTS and DTR "on" whatever was set. What the port hands
// the driver on its own handle, against what the driver reported there, is checked either way.
TEST_F(SerialPortTest, RtsAndDtrLeftByAnotherHandleAreKept) {
  const HANDLE other = CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  DCB left = LineStateOf(other);
  left.fRtsControl = RTS_CONTROL_TOGGLE;
  left.fDtrControl = DTR_CONTROL_DISABLE;
  const bool taken = SetCommState(other, &left) != FALSE;
  const DWORD whyNot = taken ? 0 : GetLastError();
  const DCB otherHolds = LineStateOf(other);
  CloseHandle(other);

  std::vector<CommStateCall> calls;
  DCB readBack;
  {
    CommStateRecorder recorder;
    SerialPort port;
    ASSERT_TRUE(port.OpenPort(1, 9600));
    calls = recorder.CallsOn(port.PortHandle());
    readBack = LineStateOf(port.PortHandle());
    WriteCommand(port, "kept");
  }
  EXPECT_EQ(com1.WaitForBytes(4), "kept");

  // On its own handle the port read the line state once and set it once.
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_EQ(calls[0].kind, CommStateCall::Get);
  ASSERT_TRUE(calls[0].succeeded);
  ASSERT_EQ(calls[1].kind, CommStateCall::Set);
  EXPECT_TRUE(calls[1].succeeded) << "error " << calls[1].error;
  const DCB& found = calls[0].line;
  const DCB& handed = calls[1].line;
  EXPECT_EQ(handed.BaudRate, 9600u);
  EXPECT_FALSE(handed.fOutxCtsFlow);
  ASSERT_NE(found.fRtsControl, static_cast<DWORD>(RTS_CONTROL_HANDSHAKE)) << "no handshake was left here";
  ASSERT_NE(found.fDtrControl, static_cast<DWORD>(DTR_CONTROL_HANDSHAKE)) << "no handshake was left here";
  EXPECT_EQ(handed.fRtsControl, found.fRtsControl) << "RTS as the port had it";
  EXPECT_EQ(handed.fDtrControl, found.fDtrControl) << "DTR as the port had it";

  if (otherHolds.fRtsControl != RTS_CONTROL_TOGGLE) {
    std::printf("note: this system does not hold RTS toggle on COM1 (SetCommState %s, error %lu; the other handle "
                "then reads RTS %lu, DTR %lu; the port found RTS %lu, DTR %lu): nothing of it can be read back "
                "after the reopen here\n",
                taken ? "succeeded" : "failed", static_cast<unsigned long>(whyNot),
                static_cast<unsigned long>(otherHolds.fRtsControl), static_cast<unsigned long>(otherHolds.fDtrControl),
                static_cast<unsigned long>(found.fRtsControl), static_cast<unsigned long>(found.fDtrControl));
    return;
  }
  EXPECT_EQ(found.fRtsControl, static_cast<DWORD>(RTS_CONTROL_TOGGLE)) << "the port found what the other left";
  EXPECT_EQ(readBack.fRtsControl, static_cast<DWORD>(RTS_CONTROL_TOGGLE));
  EXPECT_EQ(readBack.fDtrControl, static_cast<DWORD>(DTR_CONTROL_DISABLE));
}

TEST_F(SerialPortTest, ReadTimesOutWithoutTouchingTheTarget) {
  SerialPort port;
  ASSERT_TRUE(port.OpenPort(1, 9600));
  unsigned char target = 0x5A;
  const DWORD start = GetTickCount();
  EXPECT_EQ(port.ReadPortByte(&target), 0);
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_EQ(target, 0x5A);
  // About 1.1 s: certainly not at once, and certainly not forever.
  EXPECT_GE(elapsed, 1000u);
  EXPECT_LT(elapsed, 5000u);
}

TEST_F(SerialPortTest, SignReplyDecidesAcknowledgement) {
  const struct {
    const char* mode;
    bool acknowledged;
  } cases[] = {
      {"ack", true},
      {"raw 41434B5A5A", true},  // "ACK" and more: only three bytes are read
      {"nak", false},
      {"garbage", false},
      {"silent", false},
  };
  for (const auto& c : cases) {
    com1.SetReply(c.mode);
    SerialPort port;
    ASSERT_TRUE(port.OpenPort(1, 9600)) << c.mode;
    WriteCommand(port, ZoneCommand());
    EXPECT_EQ(ReadSignReply(port), c.acknowledged) << c.mode;
  }
}

TEST_F(SerialPortTest, ReplyLeftFromAnEarlierOperationIsNotTakenByTheNext) {
  // The sign answers after the operation has given up and closed the port: its "ACK" waits in
  // the line, and the next operation, whose sign says nothing, must not take it for its own.
  com1.SetReply("late 300");
  {
    SerialPort earlier;
    ASSERT_TRUE(earlier.OpenPort(1, 9600));
    WriteCommand(earlier, ZoneCommand());
  }
  ASSERT_EQ(com1.WaitForReplyBytes(3), "ACK") << "the sign answered while the port was closed";
  Sleep(100);  // and the answer has gone through the line

  com1.SetReply("silent");
  SerialPort next;
  ASSERT_TRUE(next.OpenPort(1, 9600));
  WriteCommand(next, ZoneCommand());
  EXPECT_FALSE(ReadSignReply(next));
}

// COM3 of the CTest entry signlink_cut_line_tests: a sign whose line is cut after five bytes,
// as a USB adapter pulled mid-command. Elsewhere COM3 has no sign and the test is skipped.
TEST(CutLineTest, WritesAndReadsOnACutLineFail) {
  try {
    SimulatedSign cut(3);
  } catch (const std::exception&) {
    GTEST_SKIP() << "no sign on COM3 (CTest entry signlink_cut_line_tests)";
  }
  SerialPort port;
  ASSERT_TRUE(port.OpenPort(3, 9600));
  EXPECT_FALSE(port.PortFailed());
  // The five bytes the sign takes; it hangs up after the last, while this side awaits an
  // answer. Wine reads a hung-up line as a quiet one (no byte, no error): the read must tell
  // the two apart, and say so before the deadline it was given.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(port.WritePortByte('0' + i)) << "byte " << i << " before the cut";
    Sleep(10);  // let the sign take each byte before the next
  }
  Sleep(300);
  unsigned char target = 0x5A;
  int pumped = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  EXPECT_EQ(port.ReadPortByteBy(deadline, &target, [&pumped] { ++pumped; }), -1);
  EXPECT_LT(std::chrono::steady_clock::now(), deadline) << "the hang-up was told from silence";
  EXPECT_EQ(target, 0x5A);
  EXPECT_TRUE(port.PortFailed());
  std::printf("a read on the hung-up line: %s\n", port.PortFailure().c_str());
  EXPECT_FALSE(port.PortFailure().empty());
  EXPECT_FALSE(port.WritePortByte('X')) << "nothing more goes out on a failed port";
  EXPECT_EQ(port.ReadPortByte(&target), -1);
}

// A sign that keeps quiet: a read waits until its deadline, no longer, handling the window's
// messages at least every slice meanwhile.
TEST_F(SerialPortTest, ReadWaitsUntilItsDeadlineAndPumpsMeanwhile) {
  com1.SetReply("silent");
  SerialPort port;
  ASSERT_TRUE(port.OpenPort(1, 9600));
  ASSERT_TRUE(WriteCommand(port, ZoneCommand()));
  std::vector<std::chrono::steady_clock::time_point> pumps;
  unsigned char target = 0x5A;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(600);
  EXPECT_EQ(port.ReadPortByteBy(deadline, &target, [&pumps] { pumps.push_back(std::chrono::steady_clock::now()); }),
            0);
  const auto end = std::chrono::steady_clock::now();
  EXPECT_GE(end, deadline);
  EXPECT_FALSE(port.PortFailed()) << port.PortFailure();
  ASSERT_GE(pumps.size(), 2u);
  auto last = start;
  double longest = 0;
  for (const auto& at : pumps) {
    longest = std::max(longest, std::chrono::duration<double, std::milli>(at - last).count());
    last = at;
  }
  std::printf("a read of 600 ms: %zu pumps, the longest stretch without one %.1f ms, over by %.1f ms\n",
              pumps.size(), longest, std::chrono::duration<double, std::milli>(end - deadline).count());
}

}  // namespace
}  // namespace signlink
