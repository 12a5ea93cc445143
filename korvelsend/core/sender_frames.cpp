/*
 * Turns the sender's options into the bytes it writes. A new id replaces everything else with one
 * reset command. Otherwise each sign in turn gets its message frame and then the three clock-step
 * frames, all built from one shown time. PrintableFrame renders a frame for --print.
 */
#include "sender_frames.h"

#include <cstdio>

#include "sign_commands.h"
#include "time_zones.h"

namespace korvelsend {
namespace {

std::string TimeField(const LocalClockTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

// A row the window would show: the year list on `year` (the year of the time sent when none
// was given), the month and day lists on the chosen date or blank.
korvel::DaylightRowChoice RowChoice(const DaylightRow& row, int yearSent) {
  // With no year given and the time sent in 2025, the year list is set to "2025".
  return {std::to_string(row.year ? *row.year : yearSent), row.month, row.day, row.hour};
}

}  // namespace

std::string MessageFrame(const SenderOptions& options, int sign) {
  // Speed 1..5 are the track bar's positions 0..4, Slow to Fast.
  return signlink::MessageCommand(sign, options.messageText, options.speed - 1);
}

// An explicitly given time wins over the PC's clock.
LocalClockTime ShownTime(const SenderOptions& options, const PcClock& pc) {
  return options.time ? *options.time : pc.Now();
}

korvel::ClockStepFrames ClockStep(const SenderOptions& options, int sign, const LocalClockTime& shown,
                                  const PcClock& pc) {
  korvel::ClockStepSettings settings;
  settings.sign = sign;
  settings.date = shown.date;
  settings.timeField = TimeField(shown);
  // The bias is taken at the shown moment, not now, so a given summer time gets the summer bias
  // even in winter.
  settings.biasMinutes = pc.BiasAt(shown);
  settings.twelveHour = options.twelveHour;
  // Without a chosen zone, the list is preset from the PC's standard bias, as the window does.
  settings.zoneIndex = options.zoneIndex ? *options.zoneIndex : korvel::ZoneIndexForBias(pc.StandardBias());
  settings.dstStart = RowChoice(options.dstStart, shown.date.year);
  settings.dstEnd = RowChoice(options.dstEnd, shown.date.year);
  settings.currentYear = shown.date.year;
  return korvel::BuildClockStep(settings);
}

std::vector<std::string> FramesToSend(const SenderOptions& options, const PcClock& pc) {
  // A new id sends only the reset command; message and clock options are ignored.
  if (options.newId) return {signlink::ResetIdCommand(*options.newId)};
  std::vector<std::string> frames;
  // Taken once before the loop, so every sign is sent the same time.
  const LocalClockTime shown = ShownTime(options, pc);
  for (int sign : options.signs) {
    if (options.message) frames.push_back(MessageFrame(options, sign));
    if (options.clock) {
      const korvel::ClockStepFrames step = ClockStep(options, sign, shown, pc);
      frames.insert(frames.end(), {step.clock, step.hourFormat, step.timeZone});
    }
  }
  return frames;
}

std::string PrintableFrame(const std::string& frame) {
  std::string out;
  for (char c : frame) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Doubling the backslash keeps a real "\x41" in a frame distinct from the escape written for a
    // non-printable byte.
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 32 && byte < 127) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

}  // namespace korvelsend
