// The serial link against simulated signs on real (Wine) COM ports: COM1 and COM8 have a
// sign attached, COM5 has nothing.
#include "serial_port_win32.h"
#include "sign_commands.h"
#include "sign_io_win32.h"

#include <gtest/gtest.h>

#include "../support/signsim_client.h"

namespace signlink {
namespace {

using testing_support::Printable;
using testing_support::SimulatedSign;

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
  int written = 0;
  for (; written < 200; ++written) {
    if (!port.WritePortByte('0' + written % 10)) break;
    Sleep(10);  // let the sign take each byte before the next
  }
  EXPECT_GE(written, 5) << "the bytes before the cut went out";
  EXPECT_LT(written, 200) << "a write on the cut line failed";
  EXPECT_TRUE(port.PortFailed());
  EXPECT_FALSE(port.PortFailure().empty());
  unsigned char target = 0x5A;
  EXPECT_EQ(port.ReadPortByte(&target), -1);
  EXPECT_EQ(target, 0x5A);
}

}  // namespace
}  // namespace signlink
