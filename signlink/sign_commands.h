// The bytes a sign receives. Every command is built as one whole byte string; the port
// layer then writes it a byte at a time. Nothing here touches a port or a window.
#pragma once

#include <string>

namespace signlink {

// "A" for sign 1 up to "F" for sign 6.
char SignLetter(int signNumber);

// Track-bar position 0 (slow end) .. 4 (fast end) -> "E" .. "A".
char SpeedLetter(int trackBarPosition);

// Exclusive-or of every body byte, as two upper-case hex digits ("00".."FF").
std::string Checksum(const std::string& body);

// "<ID" + address as two upper-case hex digits + ">" + body + checksum + "<E>".
std::string BuildFrame(int frameAddress, const std::string& body);

// The editor's text as the sign receives it: CR and LF removed, then every European
// character marker "<Uxx>" replaced by the single byte (0xxx + 127) mod 256.
std::string ConvertMessageText(const std::string& editorText);

// Framed message command for sign 1..6 (frame address = sign number).
std::string MessageCommand(int signNumber, const std::string& editorText, int trackBarPosition);

// Clock fields, already converted to UTC by the caller.
struct ClockFields {
  int year = 0;     // only the last two digits are sent
  int weekday = 1;  // 1 = Sunday .. 7 = Saturday
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  std::string seconds = "00";  // the two second characters of the time field, as typed
};
std::string ClockCommand(const ClockFields& clock);

// Hour format: false = "24 Hour" (digit 0), true = "12 Hour" (digit 1).
std::string HourFormatCommand(int signNumber, bool twelveHour);

// A daylight-saving transition in UTC. Month, day and hour are all 0 when the transition
// is not chosen; the field then reads as the two-digit year followed by "000000".
struct DaylightTransition {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
};
std::string TransitionField(const DaylightTransition& transition);

struct TimeZoneFields {
  DaylightTransition start;
  DaylightTransition end;
  bool eastOfUtc = false;   // UTC+1 .. UTC+14
  std::string offset = "0000";  // absolute distance from UTC as hhmm
};
std::string TimeZoneCommand(int signNumber, const TimeZoneFields& zone);

// Unframed: "<ID>" "<" + new ID as two hex digits + ">" "<E>", no checksum.
std::string ResetIdCommand(int newId);

}  // namespace signlink
