// The PC's time on Linux: the system's local time and its zone's rules (TZ, or
// /etc/localtime), as korvelsend and korveld convert a shown time to UTC.
#pragma once

#include "sender_frames.h"

namespace korvelsend {

class SystemClock : public PcClock {
 public:
  SystemClock();
  LocalClockTime Now() const override;
  long BiasAt(const LocalClockTime& shown) const override;
  // glibc's `timezone`: seconds west of UTC outside summer time, the Windows bias in seconds.
  long StandardBias() const override;
};

}  // namespace korvelsend
