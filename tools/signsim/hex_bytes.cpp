/*
 * Converts between bytes and two-digit hex. to_hex and xor_checksum always write upper case,
 * from_hex reads either case, and is_upper_hex_digit and upper_hex_pair_value accept only upper
 * case.
 */
#include "hex_bytes.h"

namespace signsim {
namespace {

constexpr char kUpperDigits[] = "0123456789ABCDEF";

int nibble_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // -1 marks a non-hex character; callers test for it before using the value.
  return -1;
}

std::string byte_as_hex(unsigned char b) {
  // High nibble first, so 0xC4 gives "C4".
  return {kUpperDigits[b >> 4], kUpperDigits[b & 0x0F]};
}

}  // namespace

bool is_upper_hex_digit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

std::string to_hex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) out += byte_as_hex(b);
  return out;
}

std::optional<std::string> from_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = nibble_value(static_cast<unsigned char>(hex[i]));
    const int low = nibble_value(static_cast<unsigned char>(hex[i + 1]));
    if (high < 0 || low < 0) return std::nullopt;
    // For example, "4f" gives 4 * 16 + 15 = 79.
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

std::optional<int> upper_hex_pair_value(std::string_view two_digits) {
  if (two_digits.size() != 2) return std::nullopt;
  const auto high = static_cast<unsigned char>(two_digits[0]);
  const auto low = static_cast<unsigned char>(two_digits[1]);
  if (!is_upper_hex_digit(high) || !is_upper_hex_digit(low)) return std::nullopt;
  // Both digits were checked, so neither nibble is -1; "FF" gives 255.
  return nibble_value(high) * 16 + nibble_value(low);
}

std::string xor_checksum(std::string_view body) {
  unsigned char sum = 0;
  // For example, "AB" gives 0x41 ^ 0x42 = 0x03, written "03"; an empty body gives "00".
  for (unsigned char b : body) sum ^= b;
  return byte_as_hex(sum);
}

}  // namespace signsim
