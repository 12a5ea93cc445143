/*
 * Turns the clock settings into three command frames and sends them in order on a line that is
 * already open. BuildClockStep picks the zone once, converts both daylight rows and the shown time
 * to UTC, and builds the frames. SendClockStep then writes them with pauses between them and waits
 * for the sign's answer.
 */
#include "clock_step.h"

#include "sign_commands.h"
#include "sign_exchange.h"

namespace korvel {
namespace {

const unsigned kPauseBetweenCommandsMs = 50;

signlink::DaylightTransition RowFields(const DaylightRowChoice& row, int zone, int currentYear) {
  return RowTransition(row.yearText, row.monthIndex, row.dayIndex, row.hour, zone, currentYear);
}

}  // namespace

ClockStepFrames BuildClockStep(const ClockStepSettings& settings) {
  // The zone is clamped here because ZoneOffsetText and ZoneDirectionDigit index their tables with
  // it unchecked.
  const int zone = settings.zoneIndex >= 0 && settings.zoneIndex < kZoneCount ? settings.zoneIndex : kUtcZoneIndex;
  signlink::TimeZoneFields fields;
  fields.start = RowFields(settings.dstStart, zone, settings.currentYear);
  fields.end = RowFields(settings.dstEnd, zone, settings.currentYear);
  fields.eastOfUtc = ZoneDirectionDigit(zone) == '1';
  fields.offset = ZoneOffsetText[zone];

  ClockStepFrames frames;
  frames.clock = signlink::ClockCommand(
      ClockCommandFields(settings.date, WeekdayOf(settings.date), settings.timeField, settings.biasMinutes));
  frames.hourFormat = signlink::HourFormatCommand(settings.sign, settings.twelveHour);
  frames.timeZone = signlink::TimeZoneCommand(settings.sign, fields);
  return frames;
}

ClockStepOutcome SendClockStep(signlink::SignLink& line, const ClockStepFrames& frames) {
  line.DiscardInput();
  ClockStepOutcome outcome;
  // A failed write leaves framesSent false, so LineFailed reports it and no answer is awaited.
  if (!signlink::WriteCommand(line, frames.clock)) return outcome;
  line.Pause(kPauseBetweenCommandsMs);
  if (!signlink::WriteCommand(line, frames.hourFormat)) return outcome;
  line.Pause(kPauseBetweenCommandsMs);
  if (!signlink::WriteCommand(line, frames.timeZone)) return outcome;
  outcome.framesSent = true;
  outcome.answer = signlink::AwaitSignReply(line);
  return outcome;
}

}  // namespace korvel
