/*
 * Adapts an open SerialPort to SignLink for a window's action: reads and writes hand PumpMessages
 * to the port, and every pause goes to the pause_win32 helpers.
 */
#include "sign_io_win32.h"

#include "pause_win32.h"

namespace signlink {

bool WindowPortLink::WriteByte(unsigned char value) { return port_.WritePortByte(value, PumpMessages); }

int WindowPortLink::ReadByteBy(LinkClock::time_point deadline, unsigned char* target) {
  return port_.ReadPortByteBy(deadline, target, PumpMessages);
}

void WindowPortLink::Pause(unsigned milliseconds) { signlink::Pause(milliseconds); }

void WindowPortLink::PauseUntil(LinkClock::time_point due) { signlink::PauseUntil(due); }

void WindowPortLink::PauseForTickStep() { PauseBeforeMessageByte(MessagePace::TickStep()); }

}  // namespace signlink
