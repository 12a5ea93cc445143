/*
 * Holds three parallel tables that share one zone index: the names, the biases in minutes and the
 * hhmm offset texts. They run from west to east, with UTC at kUtcZoneIndex. The direction digit
 * follows from the index alone, because every zone after UTC lies east of it. ZoneIndexForBias
 * searches the bias table from the start.
 */
#include "time_zones.h"

namespace korvel {

// The texts are shown to the operator exactly as they stand, double blanks included.
const char* const ZoneNames[kZoneCount] = {
    "(UTC-12)  Baker, Howland Island, Kwajalein, Eniwetok",
    "(UTC-11)  Samoa, Midway Atoll",
    "(UTC-10)  Hawaii",
    "(UTC-9:30)  Marquesas Islands",
    "(UTC-9)  Alaska, Gambier Islands",
    "(UTC-8)  Pacific Time,",
    "(UTC-7)  Arizona, Mountain Time",
    "(UTC-6)  Central Time, Mexico, Saskatchewan",
    "(UTC-5)  Eastern Time, Indiana(East)  ,Bogota, Lima",
    "(UTC-4:30)  Venezuela",
    "(UTC-4)  Atlantic Time, Santiago, Caracas",
    "(UTC-3:30)  Newfoundland, Labrador",
    "(UTC-3)  Greenland, Brasilia, Georgetown",
    "(UTC-2)  Mid-Atlantic",
    "(UTC-1)  Azores, Cape Verde Is.",
    "(UTC)  Dublin, London, Lisbon",
    "(UTC+1)  Amsterdam, Berlin, Bern, Rome, Paris",
    "(UTC+2)  Athens, Beirut, Istanbul, Minsk",
    "(UTC+3)  Kuwait, Baghdad, Moscow, Nairobi",
    "(UTC+3:30)  Iran",
    "(UTC+4)  Abu Dhabi, Muscat, Baku",
    "(UTC+4:30)  Afghanistan",
    "(UTC+5)  Ekaterinburg, Islamabad, Karachi",
    "(UTC+5:30)  India, Sri Lanka",
    "(UTC+5:45)  Nepal",
    "(UTC+6)  Almaty, Astana, Dhaka",
    "(UTC+6:30)  Cocos Islands, Myanmar",
    "(UTC+7)  Bangkok, Hanoi, Jakarta",
    "(UTC+8)  BeiJing, HongKong, Urumqi, Singapore",
    "(UTC+8:45)  Western Australia",
    "(UTC+9)  Tokyo, Osaka, Seoul, Yakutsk",
    "(UTC+9:30)  New South Wales",
    "(UTC+10)  Brisbane, Canberra, Sydney, Guam",
    "(UTC+10:30)  Lord Howe Island",
    "(UTC+11)  Magadan, Solomon Is., New Caledonia",
    "(UTC+11:30)  Norfolk Island",
    "(UTC+12)  Auckland, Wellington, Fiji, Kamchatka",
    "(UTC+12:45)  Chatham Islands",
    "(UTC+13)  Nuku'alofa",
    "(UTC+14)  Line Islands",
};

// The bias is the negative of the shown offset. "(UTC+5:30)" has -330, so local 12:00 plus -330
// minutes is 06:30 UTC.
const int ZoneBias[kZoneCount] = {
    720,  660,  600,  570,  540,  480,  420,  360,  300,  270,  240,  210,  180,  120,
    60,   0,    -60,  -120, -180, -210, -240, -270, -300, -330, -345, -360, -390, -420,
    -480, -525, -540, -570, -600, -630, -660, -690, -720, -765, -780, -840,
};

// The texts carry no sign, and ZoneDirectionDigit supplies the side. So index 14 (UTC-1) and index
// 16 (UTC+1) both read "0100".
const char* const ZoneOffsetText[kZoneCount] = {
    "1200", "1100", "1000", "0930", "0900", "0800", "0700", "0600", "0500", "0430",
    "0400", "0330", "0300", "0200", "0100", "0000", "0100", "0200", "0300", "0330",
    "0400", "0430", "0500", "0530", "0545", "0600", "0630", "0700", "0800", "0845",
    "0900", "0930", "1000", "1030", "1100", "1130", "1200", "1245", "1300", "1400",
};

char ZoneDirectionDigit(int zoneIndex) { return zoneIndex > kUtcZoneIndex ? '1' : '0'; }

// The match must be exact. A bias that no zone has, such as 15, gives the UTC zone rather than the
// nearest one.
int ZoneIndexForBias(long bias) {
  for (int i = 0; i < kZoneCount; ++i) {
    if (ZoneBias[i] == bias) return i;
  }
  return kUtcZoneIndex;
}

}  // namespace korvel
