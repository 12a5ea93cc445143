// korvelsend on Linux: the sender over a POSIX tty or to a network serial server, with the
// PC's time by the TZ rules.
#include <time.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "network_line.h"
#include "network_port_name.h"
#include "pause_precise.h"
#include "sender_exit_codes.h"
#include "sender_main.h"
#include "serial_port_posix.h"

namespace {

using korvelsend::LocalClockTime;

// The pace of the message's bytes here: Linux has no coarse system timer that the signs were
// ever fed by, so the sender keeps to the whole milliseconds of the step the Windows programs
// pace by (15.6 ms there).
const unsigned kLinuxPaceMs = 16;

// The pauses of the Linux sender, whatever its line.
class LinuxLine : public korvelsend::SignLine {
 public:
  void Pause(unsigned milliseconds) override { signlink::PausePrecise(milliseconds); }
  void PauseUntil(signlink::LinkClock::time_point due) override { signlink::PausePreciseUntil(due); }
  void PauseForTickStep() override { signlink::PausePrecise(kLinuxPaceMs); }
};

class TtyLine : public LinuxLine {
 public:
  explicit TtyLine(std::string device) : device_(std::move(device)) {}

  korvelsend::LineOpen Open(std::string* reason) override {
    const signlink::PortOpenResult result = port_.Open(device_, 9600);
    *reason = port_.Error();
    switch (result) {
      case signlink::PortOpenResult::Opened: return korvelsend::LineOpen::Opened;
      case signlink::PortOpenResult::Busy: return korvelsend::LineOpen::Busy;
      case signlink::PortOpenResult::CannotOpen: break;
    }
    return korvelsend::LineOpen::CannotOpen;
  }
  bool WriteByte(unsigned char value) override { return port_.WriteByte(value); }
  int ReadByteBy(signlink::LinkClock::time_point deadline, unsigned char* target) override {
    return port_.ReadByteBy(deadline, target);
  }
  void DiscardInput() override { port_.DiscardInput(); }
  std::string FailureReason() const override { return port_.Error(); }
  bool Close() override { return port_.Close(); }

 private:
  std::string device_;
  signlink::PosixSerialPort port_;
};

LocalClockTime FromTm(const tm& t) {
  LocalClockTime time;
  time.date = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
  time.hour = t.tm_hour;
  time.minute = t.tm_min;
  time.second = t.tm_sec;
  return time;
}

// The system's local time and zone rules (TZ, or /etc/localtime).
class SystemClock : public korvelsend::PcClock {
 public:
  SystemClock() { tzset(); }

  LocalClockTime Now() const override {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return FromTm(local);
  }

  long BiasAt(const LocalClockTime& shown) const override {
    tm local{};
    local.tm_year = shown.date.year - 1900;
    local.tm_mon = shown.date.month - 1;
    local.tm_mday = shown.date.day;
    local.tm_hour = shown.hour;
    local.tm_min = shown.minute;
    local.tm_isdst = -1;  // the zone's rules decide whether summer time applies then
    const time_t moment = mktime(&local);
    if (moment == static_cast<time_t>(-1)) return StandardBias();
    tm settled{};
    localtime_r(&moment, &settled);
    return -settled.tm_gmtoff / 60;
  }

  // glibc's `timezone`: seconds west of UTC outside summer time, the Windows bias in seconds.
  long StandardBias() const override { return timezone / 60; }
};

}  // namespace

int main(int argc, char** argv) {
  try {
    const SystemClock clock;
    const korvelsend::LineMaker makeLine = [](const std::string& port, std::string* error) {
      if (!korvelsend::IsNetworkPortName(port)) return std::unique_ptr<korvelsend::SignLine>(new TtyLine(port));
      const std::optional<korvelsend::NetworkPort> network = korvelsend::ParseNetworkPort(port, error);
      if (!network) return std::unique_ptr<korvelsend::SignLine>();
      return std::unique_ptr<korvelsend::SignLine>(new korvelsend::NetworkLine<LinuxLine>(*network));
    };
    return korvelsend::SenderMain(std::vector<std::string>(argv + 1, argv + argc), makeLine, clock,
                                  signlink::MessagePace::Fixed(kLinuxPaceMs), std::cin, std::cout, std::cerr);
  } catch (const std::exception& failure) {
    std::cerr << "korvelsend: " << failure.what() << "\n";
    return korvelsend::kExitFailure;
  }
}
