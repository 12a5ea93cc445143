#include "serial_port_posix.h"

#include "poll_wait_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace signlink {
namespace {

// The 1100 ms the Windows port waits for a byte; VTIME counts tenths of a second.
const int kReadTimeoutMs = 1100;
const cc_t kReadTimeoutDeciseconds = 11;
// As the Windows port's write time-out: a byte that has not gone out in a second never will.
const int kWriteTimeoutMs = 1000;
// For the bytes still queued at the end; a whole message takes well under a second at 9600.
const int kDrainTimeoutMs = 3000;

speed_t SpeedConstant(int baudRate) {
  switch (baudRate) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    default: return B9600;  // every caller passes 9600
  }
}

bool ApplyLineSettings(int fd, int baudRate) {
  termios line;
  if (tcgetattr(fd, &line) != 0) return false;
  cfmakeraw(&line);
  cfsetispeed(&line, SpeedConstant(baudRate));
  cfsetospeed(&line, SpeedConstant(baudRate));
  line.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  line.c_cflag |= CS8 | CREAD | CLOCAL;
  line.c_iflag &= ~(IXON | IXOFF | IXANY);
  // A read returns with the first byte, or with none after the time-out. ReadByte waits for
  // the byte with poll first, which tells a line that hung up from one that is only quiet.
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = kReadTimeoutDeciseconds;
  return tcsetattr(fd, TCSANOW, &line) == 0;
}

}  // namespace

PosixSerialPort::~PosixSerialPort() { Close(); }

PortOpenResult PosixSerialPort::Open(const std::string& device, int baudRate) {
  Close();
  error_.clear();
  // Not blocking on the open: a line without carrier would otherwise hang here.
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int cause = errno;
    error_ = std::strerror(cause);
    return cause == EBUSY ? PortOpenResult::Busy : PortOpenResult::CannotOpen;
  }
  if (!isatty(fd)) {
    close(fd);
    error_ = "not a serial port";
    return PortOpenResult::CannotOpen;
  }
  // Exclusive like a Windows COM port: refuse a port that another program has locked, then
  // keep later opens out while this operation runs.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int cause = errno;
    close(fd);
    error_ = cause == EWOULDBLOCK ? "held by another program" : std::strerror(cause);
    return cause == EWOULDBLOCK ? PortOpenResult::Busy : PortOpenResult::CannotOpen;
  }
  ioctl(fd, TIOCEXCL);
  // The descriptor stays non-blocking: every write and read waits in poll, for a bounded time,
  // so a line whose output has stopped (flow control, a hung adapter) cannot hold a write.
  if (!ApplyLineSettings(fd, baudRate)) {
    error_ = std::strerror(errno);
    close(fd);
    return PortOpenResult::CannotOpen;
  }
  // The rest of a reply that an earlier operation gave up waiting for must not pass for
  // this operation's answer.
  tcflush(fd, TCIFLUSH);
  fd_ = fd;
  return PortOpenResult::Opened;
}

bool PosixSerialPort::WriteByte(unsigned char value) {
  if (fd_ < 0) {
    Failed("the port is not open");
    return false;
  }
  for (;;) {
    const ssize_t written = write(fd_, &value, 1);
    if (written == 1) return true;
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      const int ready = WaitForEvents(fd_, POLLOUT, kWriteTimeoutMs);
      if (ready <= 0) {
        Failed(ready == 0 ? "the line took no byte for a second" : std::strerror(errno));
        return false;
      }
      continue;
    }
    Failed(written < 0 ? std::strerror(errno) : "the byte did not go out");
    return false;
  }
}

int PosixSerialPort::ReadByte(unsigned char* target) {
  return ReadByteBy(std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTimeoutMs), target);
}

void PosixSerialPort::DiscardInput() {
  if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
}

int PosixSerialPort::ReadByteBy(std::chrono::steady_clock::time_point deadline, unsigned char* target) {
  if (fd_ < 0) return Failed("the port is not open");
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const int ready = WaitForEvents(fd_, POLLIN, left.count() > 0 ? static_cast<int>(left.count()) : 0);
  if (ready < 0) return Failed(std::strerror(errno));
  if (ready == 0) return 0;
  if (ready & (POLLERR | POLLNVAL)) return Failed("the line failed");
  unsigned char byte = 0;
  ssize_t got;
  do {
    got = read(fd_, &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (got == 1) {
    *target = byte;
    return 1;
  }
  if (got < 0 && errno == EAGAIN) return 0;
  // Readable but nothing to read: the other end has hung up.
  return Failed(got < 0 ? std::strerror(errno) : "the line hung up");
}

int PosixSerialPort::Failed(const std::string& why) {
  if (error_.empty()) error_ = why;
  return -1;
}

bool PosixSerialPort::Close() {
  if (fd_ < 0) return true;
  // tcdrain has no limit: the queue is watched instead, for a bounded time.
  bool drained = false;
  for (int waited = 0;; waited += 10) {
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued == 0) {
      drained = true;
      break;
    }
    if (waited >= kDrainTimeoutMs) {
      Failed("the line did not take the last bytes within " + std::to_string(kDrainTimeoutMs / 1000) + " s");
      // Dropped, so that closing does not wait for them either.
      tcflush(fd_, TCOFLUSH);
      break;
    }
    usleep(10 * 1000);
  }
  ioctl(fd_, TIOCNXCL);
  close(fd_);  // the lock goes with the descriptor
  fd_ = -1;
  return drained;
}

}  // namespace signlink
