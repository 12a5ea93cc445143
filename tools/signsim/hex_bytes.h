#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace signsim {

// The sign only understands upper-case hex; lower-case is a controller fault we want to see.
bool is_upper_hex_digit(unsigned char c);

// "ACK" -> "41434B"
std::string to_hex(std::string_view bytes);

// Accepts either case; nullopt on odd length or a non-hex character.
std::optional<std::string> from_hex(std::string_view hex);

// Two upper-case hex digits -> 0..255, nullopt for anything else.
std::optional<int> upper_hex_pair_value(std::string_view two_digits);

// XOR of every byte starting from 0, as the frame trailer carries it ("%02X").
std::string xor_checksum(std::string_view body);

}  // namespace signsim
