// A console walk through one transfer, for a person at a terminal: on one opening of the port
// the message goes to sign 1, then the clock step as the window sends it (the PC's time, the
// 24-hour format, the PC's zone), and the sign's answer is shown.
// Usage: signdemo [message] [port number]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "clock_step.h"
#include "pause_win32.h"
#include "pc_time_win32.h"
#include "serial_port_win32.h"
#include "sign_commands.h"
#include "sign_exchange.h"
#include "sign_io_win32.h"
#include "time_zones.h"

using namespace signlink;

namespace {

const int kSign = 1;
const int kDefaultSpeed = 2;

// The clock step as the main window would show it: the PC's local date and time, 24 hours,
// the zone list preset from the PC's zone, no daylight-saving dates chosen.
korvel::ClockStepSettings PcClockStep() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char field[16];
  std::snprintf(field, sizeof field, "%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond % 60);
  korvel::ClockStepSettings settings;
  settings.sign = kSign;
  settings.date = {now.wYear, now.wMonth, now.wDay};
  settings.timeField = field;
  settings.biasMinutes = korvel::PcBiasAt(settings.date, now.wHour, now.wMinute);
  settings.zoneIndex = korvel::ZoneIndexForBias(korvel::PcStandardBias());
  settings.dstStart.yearText = settings.dstEnd.yearText = std::to_string(now.wYear);
  settings.currentYear = now.wYear;
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string message = argc > 1 ? argv[1] : "HELLO FROM KORVEL";
  const int portNumber = argc > 2 ? std::atoi(argv[2]) : 1;

  SerialPort port;
  if (!port.OpenPort(portNumber, 9600)) {
    std::printf("Open Com Error\n");
    return 1;
  }
  WindowPortLink line(port);
  std::printf("Sending \"%s\" to sign %02d on COM%d ...\n", message.c_str(), kSign,
              portNumber < 1 || portNumber > 8 ? 1 : portNumber);
  if (!WritePacedMessage(line, MessageCommand(kSign, message, kDefaultSpeed), MessagePace::TickStep(), nullptr)) {
    std::printf("Open Com Error (the port failed while sending: %s)\n", port.PortFailure().c_str());
    return 1;
  }
  line.Pause(200);

  std::printf("Sending clock, hour format and time zone ...\n");
  const korvel::ClockStepOutcome step = korvel::SendClockStep(line, korvel::BuildClockStep(PcClockStep()));
  if (step.LineFailed()) std::printf("Open Com Error (the port failed: %s)\n", port.PortFailure().c_str());
  port.ClosePort();
  Pause(50);
  std::printf("%s\n", step.Acknowledged() ? "     Transfer OK!     " : "Sending Date&Time Error");
  return step.Acknowledged() ? 0 : 1;
}
