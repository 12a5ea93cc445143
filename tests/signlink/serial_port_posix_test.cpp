// The POSIX serial port of the Linux sender on a pseudo-terminal: its line settings, the
// purge at open, single-byte reads and writes, and the ports it refuses.
#include "serial_port_posix.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace signlink {
namespace {

// A pty pair: the test plays the sign on the master side; the port opens the slave by name.
class PtyPair {
 public:
  PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) slaveName_ = ptsname(master_);
    // Keep a slave open of our own, as a sign's line stays there between operations.
    if (!slaveName_.empty()) keeper_ = open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // A new pty echoes what arrives; a serial line to a sign does not.
    termios line;
    if (keeper_ >= 0 && tcgetattr(keeper_, &line) == 0) {
      cfmakeraw(&line);
      tcsetattr(keeper_, TCSANOW, &line);
    }
  }
  ~PtyPair() {
    if (keeper_ >= 0) close(keeper_);
    if (master_ >= 0) close(master_);
  }
  const std::string& SlaveName() const { return slaveName_; }
  void SignSays(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  std::string SignHeard() {
    std::string bytes;
    char buffer[256];
    for (int tries = 0; tries < 50; ++tries) {
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      if (!bytes.empty()) break;
      usleep(10000);
    }
    return bytes;
  }
  // The line settings as the tty holds them, seen through this side's own descriptor.
  bool LineSettings(termios* line) const { return keeper_ >= 0 && tcgetattr(keeper_, line) == 0; }
  void NonBlockingMaster() { fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK); }

 private:
  int master_ = -1;
  int keeper_ = -1;
  std::string slaveName_;
};

TEST(PosixSerialPortTest, RawLineAtNineThousandSixHundredBaudWithTheReadTimeout) {
  PtyPair pty;
  ASSERT_FALSE(pty.SlaveName().empty());
  PosixSerialPort port;
  ASSERT_EQ(port.Open(pty.SlaveName(), 9600), PortOpenResult::Opened) << port.Error();

  termios line;
  ASSERT_TRUE(pty.LineSettings(&line));
  EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B9600));
  EXPECT_EQ(cfgetispeed(&line), static_cast<speed_t>(B9600));
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u) << "no parity, one stop bit, no flow control";
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw";
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
  EXPECT_EQ(line.c_cc[VMIN], 0);
  EXPECT_EQ(line.c_cc[VTIME], 11) << "1.1 s for each byte";
}

TEST(PosixSerialPortTest, BytesPassUnchangedAndAnEarlierReplyIsDropped) {
  PtyPair pty;
  pty.NonBlockingMaster();
  pty.SignSays("ACK");  // left from an operation that gave up: the next open must drop it
  usleep(50000);
  PosixSerialPort port;
  ASSERT_EQ(port.Open(pty.SlaveName(), 9600), PortOpenResult::Opened) << port.Error();

  std::string every;
  for (int value = 0; value < 256; ++value) every += static_cast<char>(value);
  for (char byte : every) port.WriteByte(static_cast<unsigned char>(byte));
  std::string heard;
  while (heard.size() < every.size()) {
    const std::string more = pty.SignHeard();
    if (more.empty()) break;
    heard += more;
  }
  EXPECT_EQ(heard, every);

  pty.SignSays("N");
  unsigned char target = 0x5A;
  EXPECT_EQ(port.ReadByte(&target), 1);
  EXPECT_EQ(target, 'N') << "the reply of this operation, not the dropped one";
  target = 0x5A;
  EXPECT_EQ(port.ReadByte(&target), 0) << "nothing more: the read times out";
  EXPECT_EQ(target, 0x5A) << "a read that times out leaves its target";
  port.Close();
  EXPECT_FALSE(port.IsOpen());
}

TEST(PosixSerialPortTest, PortsThatCannotBeHad) {
  PtyPair pty;
  const int holder = open(pty.SlaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  PosixSerialPort port;
  EXPECT_EQ(port.Open(pty.SlaveName(), 9600), PortOpenResult::Busy);
  EXPECT_FALSE(port.IsOpen());
  close(holder);
  EXPECT_EQ(port.Open(pty.SlaveName(), 9600), PortOpenResult::Opened) << "free once the holder let go";
  port.Close();

  EXPECT_EQ(port.Open("/nonexistent/ttyUSB9", 9600), PortOpenResult::CannotOpen);
  EXPECT_NE(port.Error(), "");
  EXPECT_EQ(port.Open("/dev/null", 9600), PortOpenResult::CannotOpen) << "not a serial port";
  EXPECT_EQ(port.Error(), "not a serial port");
}

}  // namespace
}  // namespace signlink
