#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace signsim::testing {

// A pty whose output has stopped (as flow control or a hung adapter stops a line): `device`
// opens, and what is written to it is taken by no one until Resume. `master` reads what went
// through once it is resumed. Both ends are closed when the object goes.
class StoppedLine {
 public:
  // Nothing when the pty cannot be had.
  static std::optional<StoppedLine> Open() {
    StoppedLine line;
    line.master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (line.master_ < 0 || grantpt(line.master_) != 0 || unlockpt(line.master_) != 0) return std::nullopt;
    line.device_ = ptsname(line.master_);
    line.held_ = open(line.device_.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    if (line.held_ < 0 || tcgetattr(line.held_, &raw) != 0) return std::nullopt;
    cfmakeraw(&raw);
    if (tcsetattr(line.held_, TCSANOW, &raw) != 0 || tcflow(line.held_, TCOOFF) != 0) return std::nullopt;
    return line;
  }
  StoppedLine(StoppedLine&& other) noexcept
      : master_(std::exchange(other.master_, -1)), held_(std::exchange(other.held_, -1)), device_(other.device_) {}
  StoppedLine& operator=(StoppedLine&&) = delete;
  ~StoppedLine() {
    if (held_ >= 0) close(held_);
    if (master_ >= 0) close(master_);
  }

  const std::string& device() const { return device_; }
  int master() const { return master_; }
  // The line takes bytes again.
  void Resume() { tcflow(held_, TCOON); }

 private:
  StoppedLine() = default;
  int master_ = -1;
  int held_ = -1;
  std::string device_;
};

}  // namespace signsim::testing
