/*
 * Opens the signs' end of the serial line and owns its descriptors. For a pty, io_fd_ is the
 * master and held_fd_ an open descriptor of the slave; for a tty, io_fd_ is the device and
 * held_fd_ stays -1. Both kinds are set to raw 9600 baud by make_raw_9600. Moves hand both
 * descriptors over and leave -1 behind, so only one object closes them. The error pointer must not
 * be null: each failure writes to it.
 */
#include "serial_line.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace signsim {
namespace {

std::string os_error(const std::string& what) { return what + ": " + std::strerror(errno); }

// Signs talk 9600 baud, 8N1, no flow control; raw so no byte is ever translated or eaten.
bool make_raw_9600(int fd, std::string* error) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) {
    *error = os_error("tcgetattr");
    return false;
  }
  // cfmakeraw turns off echo, line editing and byte translation. CLOCAL ignores the modem lines,
  // CREAD enables receiving, and clearing CRTSCTS turns off hardware flow control.
  cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  // VMIN 1 with VTIME 0: a read returns as soon as one byte is there, with no timer.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, B9600);
  cfsetospeed(&settings, B9600);
  if (tcsetattr(fd, TCSANOW, &settings) != 0) {
    *error = os_error("tcsetattr");
    return false;
  }
  return true;
}

}  // namespace

SerialLine::SerialLine(int io_fd, int held_fd, std::string device)
    : io_fd_(io_fd), held_fd_(held_fd), device_(std::move(device)) {}

SerialLine::SerialLine(SerialLine&& other) noexcept
    : io_fd_(std::exchange(other.io_fd_, -1)),
      held_fd_(std::exchange(other.held_fd_, -1)),
      device_(std::move(other.device_)) {}

SerialLine& SerialLine::operator=(SerialLine&& other) noexcept {
  if (this != &other) {
    // Closes whatever this object held before taking over, so reassignment leaks no descriptor.
    close_all();
    io_fd_ = std::exchange(other.io_fd_, -1);
    held_fd_ = std::exchange(other.held_fd_, -1);
    device_ = std::move(other.device_);
  }
  return *this;
}

SerialLine::~SerialLine() { close_all(); }

void SerialLine::close_all() {
  if (held_fd_ >= 0) close(held_fd_);
  if (io_fd_ >= 0) close(io_fd_);
  held_fd_ = io_fd_ = -1;
}

std::optional<SerialLine> SerialLine::open_pty(std::string* error) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    *error = os_error("posix_openpt");
    return std::nullopt;
  }
  // Wrapped at once, so each early return below closes the master through the destructor.
  SerialLine line(master, -1, {});
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    *error = os_error("grantpt/unlockpt");
    return std::nullopt;
  }
  std::string name(256, '\0');
  if (ptsname_r(master, name.data(), name.size()) != 0) {
    *error = os_error("ptsname_r");
    return std::nullopt;
  }
  // Taking c_str() drops the zero padding left in the 256-byte buffer.
  line.device_ = name.c_str();
  line.held_fd_ = open(line.device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (line.held_fd_ < 0) {
    *error = os_error("open " + line.device_);
    return std::nullopt;
  }
  // The raw settings are applied through the slave descriptor, the device the controller opens.
  if (!make_raw_9600(line.held_fd_, error)) return std::nullopt;
  return line;
}

std::optional<SerialLine> SerialLine::open_tty(const std::string& device, std::string* error) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = os_error("open " + device);
    return std::nullopt;
  }
  SerialLine line(fd, -1, device);
  // For a tty the one descriptor is both read and configured.
  if (!make_raw_9600(fd, error)) return std::nullopt;
  return line;
}

}  // namespace signsim
