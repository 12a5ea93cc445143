#pragma once

// Builders for what a controller puts on the line. The checksum comes from the code under
// test; frame_decoder_test pins it to frames worked out by hand.

#include <string>

#include "hex_bytes.h"

namespace signsim::testing {

inline std::string framed(const std::string& address, const std::string& body) {
  return "<ID" + address + ">" + body + xor_checksum(body) + "<E>";
}

inline std::string message_body(char speed, const std::string& text) {
  return std::string("<L1><PB><FE><M") + speed + "><WC><FE>" + text;
}

inline std::string message_frame(const std::string& address, char speed, const std::string& text) {
  return framed(address, message_body(speed, text));
}

inline std::string time_zone_frame(char letter, const std::string& fields) {
  return framed("00", std::string("<S") + letter + ">" + fields);
}

}  // namespace signsim::testing
