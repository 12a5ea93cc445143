#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace signsim {

// A complete frame as it came off the line, before anyone looked at the body.
struct ReceivedFrame {
  bool reset_id = false;  // the unframed "<ID><HH><E>"
  std::string address;    // frame address; for a reset-ID the new ID
  std::string body;       // between "<IDxx>" and the checksum
  std::string checksum;   // the two characters before "<E>", as received
  std::string raw;        // every byte of the frame

  bool operator==(const ReceivedFrame& other) const;
};

// Bytes that belong to no frame: noise between frames, or a frame dropped for running too long.
struct SkippedBytes {
  std::string bytes;
  bool overlong_frame = false;

  bool operator==(const SkippedBytes& other) const;
};

using ParserEvent = std::variant<SkippedBytes, ReceivedFrame>;

// Cuts the byte stream into frames the way the sign's firmware would: hunt for "<ID", then
// take everything up to the first "<E>". Nothing inside a body is escaped, so a body that
// happens to contain "<E>" ends there; the checksum check then catches it.
class FrameParser {
 public:
  // A real frame is a few hundred bytes; the cap keeps a stream that never says "<E>" from
  // growing memory without bound.
  static constexpr std::size_t kDefaultMaxFrameBytes = 4096;

  explicit FrameParser(std::size_t max_frame_bytes = kDefaultMaxFrameBytes);

  // Events come out in line order. Skipped bytes are batched per call, except that a partial
  // "<ID" at the end is held back until the next call shows whether it starts a frame.
  std::vector<ParserEvent> feed(std::string_view bytes);

 private:
  enum class State { Hunting, Header, ResetId, Body };

  void take(unsigned char byte, std::vector<ParserEvent>& out);
  void hunt(unsigned char byte, std::vector<ParserEvent>& out);
  void abandon_frame(unsigned char byte, std::vector<ParserEvent>& out);
  void finish_addressed_frame(std::vector<ParserEvent>& out);
  void flush_skipped(std::vector<ParserEvent>& out);

  std::size_t max_frame_bytes_;
  State state_ = State::Hunting;
  std::string frame_;    // bytes of the frame being assembled, or of a partial "<ID" while hunting
  std::string skipped_;  // noise not yet reported
};

}  // namespace signsim
