// What the simulated sign and the programs under test leave in files: a whole file, and the
// hex the sign's log writes for the bytes it received.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace signsim::testing {

// The whole file, empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "48490D" -> "HI\r"; a last odd digit is dropped.
inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
  }
  return bytes;
}

}  // namespace signsim::testing
