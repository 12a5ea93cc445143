// A console walk through one transfer, for a person at a terminal: the message goes to sign
// 1, then the clock, the 24-hour format and the PC's time zone, and the sign's answer is
// shown. Usage: signdemo [message] [port number]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pause_win32.h"
#include "serial_port_win32.h"
#include "sign_commands.h"
#include "sign_io_win32.h"

using namespace signlink;

namespace {

const int kSign = 1;
const int kDefaultSpeed = 2;

ClockFields UtcClockNow() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  ClockFields clock;
  clock.year = now.wYear;
  clock.weekday = now.wDayOfWeek + 1;
  clock.month = now.wMonth;
  clock.day = now.wDay;
  clock.hour = now.wHour;
  clock.minute = now.wMinute;
  char seconds[8];
  std::snprintf(seconds, sizeof seconds, "%02d", now.wSecond % 60);
  clock.seconds = seconds;
  return clock;
}

TimeZoneFields PcZoneWithoutDaylightSaving(int year) {
  TIME_ZONE_INFORMATION info;
  GetTimeZoneInformation(&info);
  const long minutesEast = -info.Bias;
  const long distance = minutesEast < 0 ? -minutesEast : minutesEast;
  TimeZoneFields zone;
  zone.start = {year, 0, 0, 0};
  zone.end = {year, 0, 0, 0};
  zone.eastOfUtc = minutesEast > 0;
  char offset[16];
  std::snprintf(offset, sizeof offset, "%02ld%02ld", distance / 60, distance % 60);
  zone.offset = offset;
  return zone;
}

bool SendTimeZoneStep(int portNumber) {
  SerialPort port;
  if (!port.OpenPort(portNumber, 9600)) {
    std::printf("Open Com Error\n");
    return false;
  }
  const ClockFields clock = UtcClockNow();
  WriteCommand(port, ClockCommand(clock));
  Pause(50);
  WriteCommand(port, HourFormatCommand(kSign, false));
  Pause(50);
  WriteCommand(port, TimeZoneCommand(kSign, PcZoneWithoutDaylightSaving(clock.year)));
  const bool acknowledged = ReadSignReply(port);
  if (port.PortFailed()) std::printf("Open Com Error (the port failed: %s)\n", port.PortFailure().c_str());
  return acknowledged;
}

bool SendSignMessage(int portNumber, const std::string& message) {
  SerialPort port;
  if (!port.OpenPort(portNumber, 9600)) {
    std::printf("Open Com Error\n");
    return false;
  }
  if (!WriteCommandPaced(port, MessageCommand(kSign, message, kDefaultSpeed), MessagePace::TickStep(), nullptr)) {
    std::printf("Open Com Error (the port failed while sending)\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string message = argc > 1 ? argv[1] : "HELLO FROM KORVEL";
  const int port = argc > 2 ? std::atoi(argv[2]) : 1;

  std::printf("Sending \"%s\" to sign %02d on COM%d ...\n", message.c_str(), kSign, port < 1 || port > 8 ? 1 : port);
  if (!SendSignMessage(port, message)) return 1;
  Pause(200);

  std::printf("Sending clock, hour format and time zone ...\n");
  const bool acknowledged = SendTimeZoneStep(port);
  Pause(50);
  std::printf("%s\n", acknowledged ? "     Transfer OK!     " : "Sending Date&Time Error");
  return acknowledged ? 0 : 1;
}
