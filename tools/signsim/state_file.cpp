/*
 * Renders the signs' state as INI-like text and writes a file through a temporary, so the file
 * appears only when complete.
 */
#include "state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "byte_rendering.h"
#include "hex_bytes.h"

namespace signsim {

std::string render_state(const std::vector<SignState>& signs) {
  std::ostringstream out;
  for (const SignState& s : signs) {
    // The message goes out twice: as hex for its exact bytes, and as readable text. A blank line
    // ends each section, and an id of "0A" opens "[0A]".
    out << '[' << s.id << "]\n"
        << "message=" << to_hex(s.message) << '\n'
        << "text=" << render_bytes(s.message) << '\n'
        << "speed=" << s.speed << '\n'
        << "clock=" << s.clock << '\n'
        << "hourformat=" << s.hour_format << '\n'
        << "dst_start=" << s.dst_start << '\n'
        << "dst_end=" << s.dst_end << '\n'
        << "direction=" << s.direction << '\n'
        << "offset=" << s.offset << "\n\n";
  }
  return out.str();
}

bool write_file_atomically(const std::string& path, const std::string& content,
                           std::string* error) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << content;
    // Closing before the check flushes the buffer. A failed write, such as one onto a full disk,
    // then shows in the stream state here.
    out.close();
    if (!out) {
      if (error) *error = "cannot write " + temp;
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace signsim
