// Searches in texts of the ANSI code page that step through whole characters. In a
// double-byte code page the second byte of a character can have the code of "\", "|" or "~",
// so such texts are never searched byte by byte. Which bytes begin a double-byte character is
// the caller's knowledge: the log machine's answers for the reader, IsDBCSLeadByte for the
// Win32 side.
#pragma once

#include <cstddef>
#include <string>

namespace dellwyn {

// The bytes that begin a double-byte character in one code page, asked once.
class LeadBytes {
 public:
  LeadBytes() = default;  // a single-byte code page

  template <typename IsLeadByte>
  explicit LeadBytes(IsLeadByte isLeadByte) {
    for (int byte = 0; byte < 256; ++byte) {
      lead_[byte] = isLeadByte(static_cast<unsigned char>(byte));
      any_ = any_ || lead_[byte];
    }
  }

  bool operator()(char byte) const { return lead_[static_cast<unsigned char>(byte)]; }
  // False in a single-byte code page, where texts can be searched bytewise.
  bool Any() const { return any_; }

 private:
  bool lead_[256] = {};
  bool any_ = false;
};

// The offset of the character after the one that begins at `offset` (below the text's size).
// As with CharNextA, a lead byte takes the byte after it along unless the text ends there or
// that byte is zero; a zero byte inside the text is a character of its own.
std::size_t NextCharacter(const std::string& text, std::size_t offset, const LeadBytes& leadBytes);

// The offset of the first character `wanted` at or after `from` (a character boundary), or
// npos.
std::size_t FindCharacter(const std::string& text, char wanted, const LeadBytes& leadBytes,
                          std::size_t from = 0);

// The offset of the last character `wanted` that begins before `end`, or npos.
std::size_t FindLastCharacter(const std::string& text, char wanted, const LeadBytes& leadBytes,
                              std::size_t end = std::string::npos);

// The offset at which the text's last character begins, or npos when the text is empty.
std::size_t LastCharacter(const std::string& text, const LeadBytes& leadBytes);

}  // namespace dellwyn
