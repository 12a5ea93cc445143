// The COM port as the line of a window's action (a transfer, an ID reset): every wait, for the
// next paced byte, for a byte to leave or for the sign's answer, keeps handling the window's
// messages, so that the windows repaint and take input meanwhile.
#pragma once

#include "serial_port_win32.h"
#include "sign_link.h"

namespace signlink {

class WindowPortLink : public SignLink {
 public:
  // `port` is open, and stays the caller's.
  explicit WindowPortLink(SerialPort& port) : port_(port) {}

  bool WriteByte(unsigned char value) override;
  int ReadByteBy(LinkClock::time_point deadline, unsigned char* target) override;
  void DiscardInput() override { port_.DiscardInput(); }
  std::string FailureReason() const override { return port_.PortFailure(); }
  void Pause(unsigned milliseconds) override;
  void PauseUntil(LinkClock::time_point due) override;
  void PauseForTickStep() override;

 private:
  SerialPort& port_;
};

}  // namespace signlink
