// The clock step of a transfer: the clock, the hour format and the time zone, sent on the line
// that the transfer holds open, then the sign's answer. The window and the command-line sender
// both take it from here, the window from its controls, the sender from its command line.
#pragma once

#include <string>

#include "clock_math.h"
#include "sign_link.h"
#include "sign_reply.h"
#include "time_zones.h"

namespace korvel {

// One daylight-saving row as the window shows it: the year list's text, the month and day
// list indexes (0 = the blank item, -1 = no selection) and the zone's local hour.
struct DaylightRowChoice {
  std::string yearText;
  int monthIndex = 0;
  int dayIndex = 0;
  int hour = 0;
};

// What the clock step is made of.
struct ClockStepSettings {
  int sign = 1;                  // 1..6: the sign letter of the hour format and the zone
  CalendarDate date;             // the date picker's date
  std::string timeField;         // the time field, "hh:mm:ss" as shown (blanks possible)
  long biasMinutes = 0;          // the PC's bias at that local time (UTC = local + bias)
  bool twelveHour = false;       // "12 Hour" chosen
  int zoneIndex = kUtcZoneIndex; // the zone list's index (outside the table: UTC)
  DaylightRowChoice dstStart;
  DaylightRowChoice dstEnd;
  int currentYear = 2000;        // the PC's year, for a row whose year text is no year
};

struct ClockStepFrames {
  std::string clock;
  std::string hourFormat;
  std::string timeZone;
};

ClockStepFrames BuildClockStep(const ClockStepSettings& settings);

// How a clock step ended: whether its frames went out, and the answer.
struct ClockStepOutcome {
  bool framesSent = false;   // false: the line failed while they were written
  signlink::SignReply answer;

  // The sign answered exactly "ACK".
  bool Acknowledged() const { return framesSent && answer.Acknowledged(); }
  // The line failed, while writing or while the answer was awaited.
  bool LineFailed() const { return !framesSent || answer.lineFailed; }
};

// Sends the three frames on the open line (the clock, 50 ms, the hour format, 50 ms, the time
// zone), then awaits the sign's answer against one deadline (signlink::AwaitSignReply). Stops
// at a frame that does not go out. Stale input is dropped first, so that a late answer to an
// earlier step cannot pass for this one's.
ClockStepOutcome SendClockStep(signlink::SignLink& line, const ClockStepFrames& frames);

}  // namespace korvel
