/*
 * Cuts a byte stream into frames with a four-state machine fed one byte at a time. Hunting matches
 * "<ID" into frame_ and piles other bytes into skipped_. Header then takes either '>' for a
 * reset-ID, or two upper-case hex digits and '>' for an addressed frame. ResetId matches the fixed
 * pattern, and Body collects bytes until "<E>" or the size cap. Noise leaves as a SkippedBytes
 * when "<ID" completes, when the cap is reached, or when a feed call ends, so events keep line
 * order.
 */
#include "frame_parser.h"

#include "hex_bytes.h"

namespace signsim {
namespace {

constexpr std::string_view kFrameStart = "<ID";
constexpr std::string_view kFrameEnd = "<E>";
constexpr std::size_t kAddressedHeaderSize = 6;  // "<IDxx>"

// After "<ID>" the reset-ID command is fixed: "<HH><E>". 'h' marks a hex digit.
constexpr std::string_view kResetIdPattern = "<ID><hh><E>";

bool ends_with(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool ReceivedFrame::operator==(const ReceivedFrame& other) const {
  return reset_id == other.reset_id && address == other.address && body == other.body &&
         checksum == other.checksum && raw == other.raw;
}

bool SkippedBytes::operator==(const SkippedBytes& other) const {
  return bytes == other.bytes && overlong_frame == other.overlong_frame;
}

// The cap is raised to at least the 11 bytes of the reset-ID pattern, so a reset-ID frame can
// always be matched in full.
FrameParser::FrameParser(std::size_t max_frame_bytes)
    : max_frame_bytes_(max_frame_bytes < kResetIdPattern.size() ? kResetIdPattern.size()
                                                                 : max_frame_bytes) {}

std::vector<ParserEvent> FrameParser::feed(std::string_view bytes) {
  std::vector<ParserEvent> out;
  for (unsigned char b : bytes) take(b, out);
  // A partial "<ID" waits in frame_, not skipped_, so this flush leaves it for the next call.
  flush_skipped(out);
  return out;
}

void FrameParser::take(unsigned char byte, std::vector<ParserEvent>& out) {
  switch (state_) {
    case State::Hunting:
      hunt(byte, out);
      return;

    case State::Header:
      // frame_ is exactly "<ID" here; a '>' at once makes it the reset-ID form "<ID>".
      if (frame_.size() == kFrameStart.size() && byte == '>') {
        frame_ += static_cast<char>(byte);
        state_ = State::ResetId;
      } else if (frame_.size() < kAddressedHeaderSize - 1 && is_upper_hex_digit(byte)) {
        frame_ += static_cast<char>(byte);
      } else if (frame_.size() == kAddressedHeaderSize - 1 && byte == '>') {
        frame_ += static_cast<char>(byte);
        state_ = State::Body;
      } else {
        abandon_frame(byte, out);
      }
      return;

    case State::ResetId: {
      // frame_ and the pattern share their first four bytes, so frame_'s length indexes the next
      // expected character. An 'h' accepts any upper-case hex digit; after "<ID><", for example,
      // the next byte must be one.
      const char expected = kResetIdPattern[frame_.size()];
      const bool fits = expected == 'h' ? is_upper_hex_digit(byte) : byte == expected;
      if (!fits) {
        abandon_frame(byte, out);
        return;
      }
      frame_ += static_cast<char>(byte);
      if (frame_.size() == kResetIdPattern.size()) {
        ReceivedFrame frame;
        frame.reset_id = true;
        // Positions 5 and 6 of "<ID><HH><E>" hold the new ID.
        frame.address = frame_.substr(5, 2);
        frame.raw = std::move(frame_);
        out.emplace_back(std::move(frame));
        frame_.clear();
        state_ = State::Hunting;
      }
      return;
    }

    case State::Body:
      frame_ += static_cast<char>(byte);
      // Checked after every byte, so the first "<E>" ends the frame.
      if (ends_with(frame_, kFrameEnd)) {
        finish_addressed_frame(out);
      } else if (frame_.size() >= max_frame_bytes_) {
        out.emplace_back(SkippedBytes{std::move(frame_), true});
        frame_.clear();
        state_ = State::Hunting;
      }
      return;
  }
}

void FrameParser::hunt(unsigned char byte, std::vector<ParserEvent>& out) {
  // While hunting, frame_ holds the matched prefix of "<ID" (0 to 2 bytes), so its size indexes
  // the next expected byte.
  if (byte == static_cast<unsigned char>(kFrameStart[frame_.size()])) {
    frame_ += static_cast<char>(byte);
    if (frame_.size() == kFrameStart.size()) {
      flush_skipped(out);
      state_ = State::Header;
    }
    return;
  }
  // "<ID" cannot overlap itself except at its '<', so a miss only needs that one retry.
  skipped_ += frame_;
  frame_.clear();
  if (byte == '<') {
    frame_ = "<";
  } else {
    skipped_ += static_cast<char>(byte);
  }
  // Long noise is reported in pieces once it reaches max_frame_bytes_, so skipped_ stays bounded.
  if (skipped_.size() >= max_frame_bytes_) flush_skipped(out);
}

void FrameParser::abandon_frame(unsigned char byte, std::vector<ParserEvent>& out) {
  // The header went wrong before a body began; the offending byte may itself open a frame.
  skipped_ += frame_;
  frame_.clear();
  state_ = State::Hunting;
  // Hunting the byte again lets "<ID<ID01>" resync on the second '<'.
  hunt(byte, out);
}

void FrameParser::finish_addressed_frame(std::vector<ParserEvent>& out) {
  ReceivedFrame frame;
  frame.address = frame_.substr(3, 2);
  // Subtracts the 6-byte "<IDxx>" header and the 3-byte "<E>". Body starts at size 6, and the
  // header's last bytes cannot form "<E>", so the frame holds at least 9 bytes.
  const std::size_t inner_size = frame_.size() - kAddressedHeaderSize - kFrameEnd.size();
  const std::string inner = frame_.substr(kAddressedHeaderSize, inner_size);
  // The last two inner bytes are the checksum, so "<ID01>ABC7<E>" gives body "AB" and checksum
  // "C7". With fewer than two inner bytes, all of them become the checksum and the body is empty.
  const std::size_t checksum_size = inner.size() < 2 ? inner.size() : 2;
  frame.body = inner.substr(0, inner.size() - checksum_size);
  frame.checksum = inner.substr(inner.size() - checksum_size);
  frame.raw = std::move(frame_);
  out.emplace_back(std::move(frame));
  frame_.clear();
  state_ = State::Hunting;
}

void FrameParser::flush_skipped(std::vector<ParserEvent>& out) {
  if (skipped_.empty()) return;
  out.emplace_back(SkippedBytes{std::move(skipped_), false});
  skipped_.clear();
}

}  // namespace signsim
