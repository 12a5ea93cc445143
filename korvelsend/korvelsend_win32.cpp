// korvelsend.exe: the sender as a Windows console program, on the COM port through the same
// serial link as the window or to a network serial server, with the PC's time by its own
// time-zone rules.
#include <winsock2.h>
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "message_pace.h"
#include "network_line.h"
#include "network_port_name.h"
#include "pause_precise.h"
#include "pause_win32.h"
#include "pc_time_win32.h"
#include "sender_exit_codes.h"
#include "sender_main.h"
#include "serial_port_win32.h"
#include "system_message_win32.h"
#include "windows_port_name.h"

namespace {

using korvelsend::LocalClockTime;
using signlink::SystemMessage;

// The pauses of the Windows sender, whatever its line: the window's own before each message
// byte (until the tick count moves on; a console program has no window messages to handle
// meanwhile), or the fixed pace given.
class WindowsLine : public korvelsend::SignLine {
 public:
  void Pause(unsigned milliseconds) override { signlink::PausePrecise(milliseconds); }
  void PauseUntil(signlink::LinkClock::time_point due) override { signlink::PausePreciseUntil(due); }
  void PauseForTickStep() override { signlink::PauseBeforeMessageByte(signlink::MessagePace::TickStep()); }
};

class ComLine : public WindowsLine {
 public:
  explicit ComLine(std::string device) : device_(std::move(device)) {}

  korvelsend::LineOpen Open(std::string* reason) override {
    if (port_.OpenPortDevice(device_, 9600)) return korvelsend::LineOpen::Opened;
    const DWORD code = GetLastError();
    *reason = SystemMessage(code);
    // Windows answers a port that another program has open with access denied.
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ? korvelsend::LineOpen::Busy
                                                                          : korvelsend::LineOpen::CannotOpen;
  }
  bool WriteByte(unsigned char value) override { return port_.WritePortByte(value); }
  int ReadByteBy(signlink::LinkClock::time_point deadline, unsigned char* target) override {
    return port_.ReadPortByteBy(deadline, target);
  }
  void DiscardInput() override { port_.DiscardInput(); }
  std::string FailureReason() const override { return port_.PortFailure(); }
  bool Close() override {
    port_.ClosePort();
    return true;
  }

 private:
  std::string device_;
  signlink::SerialPort port_;
};

class WindowsClock : public korvelsend::PcClock {
 public:
  LocalClockTime Now() const override {
    SYSTEMTIME now;
    GetLocalTime(&now);
    LocalClockTime time;
    time.date = {now.wYear, now.wMonth, now.wDay};
    time.hour = now.wHour;
    time.minute = now.wMinute;
    time.second = now.wSecond;
    return time;
  }
  long BiasAt(const LocalClockTime& shown) const override {
    return korvel::PcBiasAt(shown.date, shown.hour, shown.minute);
  }
  long StandardBias() const override { return korvel::PcStandardBias(); }
};

}  // namespace

int main(int argc, char** argv) {
  try {
    // The message comes byte for byte, in the ANSI code page, whatever its line ends.
    _setmode(_fileno(stdin), _O_BINARY);
    const WindowsClock clock;
    const korvelsend::LineMaker makeLine = [](const std::string& port, std::string* error) {
      if (korvelsend::IsNetworkPortName(port)) {
        const std::optional<korvelsend::NetworkPort> network = korvelsend::ParseNetworkPort(port, error);
        if (!network) return std::unique_ptr<korvelsend::SignLine>();
        return std::unique_ptr<korvelsend::SignLine>(new korvelsend::NetworkLine<WindowsLine>(*network));
      }
      const std::optional<std::string> device = korvelsend::WindowsPortDevice(port);
      if (!device) {
        *error = "bad port \"" + port + "\": give COM1 to COM8, \\\\.\\COMn or socket://HOST:PORT";
        return std::unique_ptr<korvelsend::SignLine>();
      }
      return std::unique_ptr<korvelsend::SignLine>(new ComLine(*device));
    };
    return korvelsend::SenderMain(std::vector<std::string>(argv + 1, argv + argc), makeLine, clock,
                                  signlink::MessagePace::TickStep(), std::cin, std::cout, std::cerr);
  } catch (const std::exception& failure) {
    std::cerr << "korvelsend: " << failure.what() << "\n";
    return korvelsend::kExitFailure;
  }
}
