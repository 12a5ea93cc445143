/*
 * Builds the Linux sign line for a port name. A network serial server's name becomes a NetworkLine
 * over LinuxLine, and any other name becomes a TtyLine on a POSIX serial port at 9600 baud. Both
 * share LinuxLine's pauses, which pace each message byte at a fixed kLinuxPaceMs.
 */
#include "sign_line_posix.h"

#include <optional>

#include "network_line.h"
#include "network_port_name.h"
#include "pause_precise.h"
#include "serial_port_posix.h"

namespace korvelsend {
namespace {

// The pauses of a Linux line, whatever carries its bytes.
class LinuxLine : public SignLine {
 public:
  void Pause(unsigned milliseconds) override { signlink::PausePrecise(milliseconds); }
  void PauseUntil(signlink::LinkClock::time_point due) override { signlink::PausePreciseUntil(due); }
  void PauseForTickStep() override { signlink::PausePrecise(kLinuxPaceMs); }
};

class TtyLine : public LinuxLine {
 public:
  explicit TtyLine(std::string device) : device_(std::move(device)) {}

  LineOpen Open(std::string* reason) override {
    const signlink::PortOpenResult result = port_.Open(device_, 9600);
    *reason = port_.Error();
    switch (result) {
      case signlink::PortOpenResult::Opened: return LineOpen::Opened;
      case signlink::PortOpenResult::Busy: return LineOpen::Busy;
      case signlink::PortOpenResult::CannotOpen: break;
    }
    return LineOpen::CannotOpen;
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

}  // namespace

std::unique_ptr<SignLine> MakeLinuxLine(const std::string& port, std::string* error) {
  // Any name that is not a network name is taken as a tty path as it stands; a bad path shows only
  // when Open fails.
  if (!IsNetworkPortName(port)) return std::unique_ptr<SignLine>(new TtyLine(port));
  const std::optional<NetworkPort> network = ParseNetworkPort(port, error);
  if (!network) return std::unique_ptr<SignLine>();
  return std::unique_ptr<SignLine>(new NetworkLine<LinuxLine>(*network));
}

}  // namespace korvelsend
