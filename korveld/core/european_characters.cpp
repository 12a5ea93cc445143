#include "european_characters.h"

#include <cstdio>

namespace korveld {
namespace {

// By picker code, in the order of the picker's grid.
const char* const kCharacters[kEuropeanCharacterCount] = {
    "\u00c3", "\u00c2", "\u00c1", "\u00c0", "\u00c4", "\u00c5", "\u00c6", "\u00df",  // 00-07 Ã Â Á À Ä Å Æ ß
    "\u00c7", "\u00d0", "\u00c9", "\u00ca", "\u00c8", "\u00cb", "\u00cd", "\u00cc",  // 08-0F Ç Ð É Ê È Ë Í Ì
    "\u00ce", "\u00cf", "\u00d1", "\u00d3", "\u00d4", "\u00d2", "\u00d6", "\u00d5",  // 10-17 Î Ï Ñ Ó Ô Ò Ö Õ
    "\u00d8", "\u00de", "\u00da", "\u00d9", "\u00db", "\u00dc", "\u0178", "\u1ef2",  // 18-1F Ø Þ Ú Ù Û Ü Ÿ Ỳ
    "\u00e3", "\u00e2", "\u00e1", "\u00e0", "\u00e4", "\u00e5", "\u00e6", "\u00e7",  // 20-27 ã â á à ä å æ ç
    "\u00e9", "\u00ea", "\u00e8", "\u00eb", "\u00ed", "\u00ec", "\u00ee", "\u00ef",  // 28-2F é ê è ë í ì î ï
    "\u00f1", "\u00f3", "\u00f4", "\u00f2", "\u00f6", "\u00f5", "\u00f8", "\u00fe",  // 30-37 ñ ó ô ò ö õ ø þ
    "\u00fa", "\u00f9", "\u00fb", "\u00fc", "\u00ff", "\u00fd", "\u00a5", "\u00a3",  // 38-3F ú ù û ü ÿ ý ¥ £
    "\u20ac",                                                                      // 40    €
};

// The length of the UTF-8 sequence that starts with `lead` (1 for a stray byte, which the
// caller then refuses as no character of the table).
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

unsigned long CodePoint(const std::string& sequence) {
  const unsigned char lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  unsigned long value = lead & (0x7F >> sequence.size());
  for (std::size_t i = 1; i < sequence.size(); ++i) value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  return value;
}

}  // namespace

const char* EuropeanCharacter(int code) {
  return code >= 0 && code < kEuropeanCharacterCount ? kCharacters[code] : "";
}

std::string EuropeanMarker(int code) {
  char marker[8];
  std::snprintf(marker, sizeof marker, "<U%02X>", static_cast<unsigned>(code) & 0xFF);
  return marker;
}

std::optional<std::string> TextWithMarkers(const std::string& utf8, std::string* badCharacter) {
  std::string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      text += utf8[i++];
      continue;
    }
    const std::string sequence = utf8.substr(i, SequenceLength(lead));
    int code = 0;
    while (code < kEuropeanCharacterCount && sequence != kCharacters[code]) ++code;
    if (code == kEuropeanCharacterCount) {
      char name[32];
      std::snprintf(name, sizeof name, " (U+%04lX)", CodePoint(sequence));
      if (badCharacter) *badCharacter = "\"" + sequence + "\"" + name;
      return std::nullopt;
    }
    text += EuropeanMarker(code);
    i += sequence.size();
  }
  return text;
}

}  // namespace korveld
