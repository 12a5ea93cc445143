/*
 * Searches ANSI texts one whole character at a time, so a second byte equal to the wanted one
 * never matches. Each loop starts at a character boundary and advances with NextCharacter. With no
 * lead bytes, plain byte searches give the same answers faster.
 */
#include "text/character_scan.h"

namespace dellwyn {

std::size_t NextCharacter(const std::string& text, std::size_t offset, const LeadBytes& leadBytes) {
  // A lead byte at the last offset, or before a zero byte, stands alone and advances one byte.
  const bool pair = leadBytes(text[offset]) && offset + 1 < text.size() && text[offset + 1] != '\0';
  return offset + (pair ? 2 : 1);
}

std::size_t FindCharacter(const std::string& text, char wanted, const LeadBytes& leadBytes, std::size_t from) {
  if (!leadBytes.Any()) return text.find(wanted, from);
  for (std::size_t at = from; at < text.size(); at = NextCharacter(text, at, leadBytes)) {
    if (text[at] == wanted) return at;
  }
  return std::string::npos;
}

std::size_t FindLastCharacter(const std::string& text, char wanted, const LeadBytes& leadBytes, std::size_t end) {
  // With end 0, end - 1 would wrap to npos and rfind would search the whole text.
  if (!leadBytes.Any()) return end == 0 ? std::string::npos : text.rfind(wanted, end - 1);
  std::size_t last = std::string::npos;
  // Scanning starts at offset 0, because walking backwards cannot tell a second byte from a lead
  // byte.
  for (std::size_t at = 0; at < text.size() && at < end; at = NextCharacter(text, at, leadBytes)) {
    if (text[at] == wanted) last = at;
  }
  return last;
}

std::size_t LastCharacter(const std::string& text, const LeadBytes& leadBytes) {
  if (!leadBytes.Any()) return text.empty() ? std::string::npos : text.size() - 1;
  std::size_t last = std::string::npos;
  for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at, leadBytes)) last = at;
  return last;
}

}  // namespace dellwyn
