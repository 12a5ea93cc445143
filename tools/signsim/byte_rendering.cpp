/*
 * Renders raw bytes as one printable line: bytes 0x20 through 0x7E pass through, and every other
 * byte becomes its upper-case hex between angle brackets.
 */
#include "byte_rendering.h"

#include "hex_bytes.h"

namespace signsim {

std::string render_bytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += '<' + to_hex(std::string_view(&c, 1)) + '>';
    }
  }
  return out;
}

}  // namespace signsim
