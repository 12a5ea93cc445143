#include "sign_commands.h"

#include <cstdio>

namespace signlink {
namespace {

std::string Hex2(unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out += digits[(value >> 4) & 0xF];
  out += digits[value & 0xF];
  return out;
}

std::string Decimal2(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string WithoutLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

}  // namespace

char SignLetter(int signNumber) { return static_cast<char>(64 + signNumber); }

char SpeedLetter(int trackBarPosition) { return static_cast<char>(69 - trackBarPosition); }

std::string Checksum(const std::string& body) {
  unsigned char sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  return Hex2(sum);
}

std::string BuildFrame(int frameAddress, const std::string& body) {
  return "<ID" + Hex2(static_cast<unsigned>(frameAddress)) + ">" + body + Checksum(body) + "<E>";
}

// A marker is "<U", two hex digits and one more character, which is dropped unseen (the
// picker always writes ">" there). The scan goes on after each replacement byte and never
// reads it again, so a replacement that happens to be "<" or "U" cannot start a second
// marker. A "<U" without two hex digits is no marker: it stays as typed.
std::string ConvertMessageText(const std::string& editorText) {
  const std::string text = WithoutLineBreaks(editorText);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<' && i + 3 < text.size() && text[i + 1] == 'U') {
      const int high = HexDigitValue(text[i + 2]);
      const int low = HexDigitValue(text[i + 3]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>((high * 16 + low + 127) % 256);
        i += 5;  // may step past the end when the closing character is missing
        continue;
      }
    }
    out += text[i];
    ++i;
  }
  return out;
}

std::string MessageCommand(int signNumber, const std::string& editorText, int trackBarPosition) {
  std::string body = "<L1><PB><FE><M";
  body += SpeedLetter(trackBarPosition);
  body += "><WC><FE>";
  body += ConvertMessageText(editorText);
  return BuildFrame(signNumber, body);
}

std::string ClockCommand(const ClockFields& clock) {
  const std::string body = "<SS>" + Decimal2(clock.year % 100) + Hex2(static_cast<unsigned>(clock.weekday)) +
                           Decimal2(clock.month) + Decimal2(clock.day) + Decimal2(clock.hour) +
                           Decimal2(clock.minute) + clock.seconds;
  return BuildFrame(0, body);
}

std::string HourFormatCommand(int signNumber, bool twelveHour) {
  std::string body = "<F";
  body += SignLetter(signNumber);
  body += '>';
  body += twelveHour ? '1' : '0';
  return BuildFrame(0, body);
}

std::string TransitionField(const DaylightTransition& transition) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4d%.2d%.2d%.2d", transition.year, transition.month, transition.day,
                transition.hour);
  return std::string(text).substr(2);
}

std::string TimeZoneCommand(int signNumber, const TimeZoneFields& zone) {
  std::string body = "<S";
  body += SignLetter(signNumber);
  body += '>';
  body += TransitionField(zone.start);
  body += TransitionField(zone.end);
  body += zone.eastOfUtc ? '1' : '0';
  body += zone.offset;
  return BuildFrame(0, body);
}

std::string ResetIdCommand(int newId) {
  return "<ID><" + Hex2(static_cast<unsigned>(newId)) + "><E>";
}

}  // namespace signlink
