/*
 * Turns what a refusing server sent into a one-line reason: CR, LF and tabs become spaces, spaces
 * at both ends are trimmed, and the rest goes through PrintableFrame.
 */
#include "server_refusal.h"

#include "sender_frames.h"

namespace korvelsend {

std::string ServerRefusalReason(const std::string& received) {
  std::string words;
  for (char c : received) words += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  const std::size_t first = words.find_first_not_of(' ');
  if (first == std::string::npos) return "the server closed the connection at once";
  words = words.substr(first, words.find_last_not_of(' ') - first + 1);
  return "the server said \"" + PrintableFrame(words) + "\"";
}

}  // namespace korvelsend
