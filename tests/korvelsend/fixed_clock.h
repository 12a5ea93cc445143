// A PC whose clock stands still and whose zone rules are one bias, for the sender's tests.
#pragma once

#include "sender_frames.h"

namespace korvelsend {

struct FixedClock : PcClock {
  LocalClockTime now{{2024, 7, 15}, 12, 0, 30};
  long bias = 0;          // at every local moment
  long standardBias = 0;  // the PC's zone, for the preset of --zone

  LocalClockTime Now() const override { return now; }
  long BiasAt(const LocalClockTime&) const override { return bias; }
  long StandardBias() const override { return standardBias; }
};

}  // namespace korvelsend
