#pragma once

// Machine-readable record of everything on the line, for tests to read while signsim runs.
// One event per line, tab-separated; <t_us> is CLOCK_MONOTONIC in microseconds; hex is
// upper-case, two digits per byte.
//
//   B <t_us> <HH>                                         one line per byte received
//   F <t_us> <status> <kind> <address> <body hex>         one line per complete frame
//        status: ok | badsum | malformed
//        kind:   message | clock | hourformat | timezone | resetid | unknown
//        for resetid the address is the new ID and the body is empty
//   J <t_us> <hex>                                        bytes skipped outside frames
//   R <t_us> <hex>                                        reply bytes written to the line
//   C <t_us> accepted | refused                           a network client taken or turned away
//
// Bytes of a chunk read at once share its time stamp; their B lines come before the F and J
// lines the chunk produced. Every line is flushed as written.

#include <cstdint>
#include <ostream>
#include <string_view>

#include "frame_decoder.h"

namespace signsim {

class EventLog {
 public:
  explicit EventLog(std::ostream& out) : out_(out) {}

  void bytes_received(std::int64_t t_us, std::string_view bytes);
  void frame(std::int64_t t_us, const FrameVerdict& verdict);
  void skipped(std::int64_t t_us, std::string_view bytes);
  void replied(std::int64_t t_us, std::string_view bytes);
  void connection(std::int64_t t_us, std::string_view what);

 private:
  std::ostream& out_;
};

}  // namespace signsim
