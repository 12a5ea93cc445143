// The controller's portable pieces: the zone table and integers in settings files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "integer_text.h"
#include "time_zones.h"

namespace korvel {
namespace {

// Biases are in minutes, negative east of UTC: -480 picks the UTC+8 row and 720 the UTC-12 row. A
// bias that matches no row, such as 150, falls back to the UTC row.
TEST(ZoneTableTest, PresetFromBias) {
  const struct {
    long bias;
    const char* zone;
  } cases[] = {
      {-480, "(UTC+8)  BeiJing, HongKong, Urumqi, Singapore"},
      {-330, "(UTC+5:30)  India, Sri Lanka"},
      {150, "(UTC)  Dublin, London, Lisbon"},  // in no row
      {0, "(UTC)  Dublin, London, Lisbon"},
      {720, "(UTC-12)  Baker, Howland Island, Kwajalein, Eniwetok"},
      {-840, "(UTC+14)  Line Islands"},
      {-765, "(UTC+12:45)  Chatham Islands"},
      {270, "(UTC-4:30)  Venezuela"},
  };
  for (const auto& c : cases) EXPECT_STREQ(ZoneNames[ZoneIndexForBias(c.bias)], c.zone) << c.bias;
}

// The name, the bias and the offset text of every row tell the same distance from UTC.
TEST(ZoneTableTest, RowsAgreeWithThemselves) {
  for (int i = 0; i < kZoneCount; ++i) {
    const int bias = ZoneBias[i];
    const int distance = bias < 0 ? -bias : bias;
    char offset[32];
    // The offset text is the unsigned distance as hours and minutes, two digits each: bias -330
    // gives "0530" and 720 gives "1200".
    std::snprintf(offset, sizeof offset, "%02d%02d", distance / 60, distance % 60);
    EXPECT_STREQ(ZoneOffsetText[i], offset) << ZoneNames[i];
    // East of UTC (a negative bias) gives '1'; west, and UTC itself, give '0'.
    EXPECT_EQ(ZoneDirectionDigit(i), bias < 0 ? '1' : '0') << ZoneNames[i];
    const std::string name = ZoneNames[i];
    const char sign = bias < 0 ? '+' : '-';
    // The UTC row's name carries no sign or hour, so only the other rows are checked for one.
    if (bias != 0) {
      const std::string head = std::string("(UTC") + sign + std::to_string(distance / 60);
      EXPECT_EQ(name.compare(0, head.size(), head), 0) << name;
    }
    // Biases that fall strictly from row to row also mean that no two rows share a bias.
    if (i > 0) {
      EXPECT_LT(ZoneBias[i], ZoneBias[i - 1]) << "rows run from west to east";
    }
  }
}

// Blanks around the number, a sign and a '$' or "0x" hex prefix are accepted; anything else left
// over, or a value outside int, gives the default 7.
TEST(IntegerTextTest, SettingsValues) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"3", 3},   {"9", 9},       {"0", 0},      {"-1", -1},   {"+4", 4},          {" 5 ", 5},
      {"abc", 7}, {"", 7},        {"3x", 7},     {"x3", 7},    {"$1F", 31},        {"0x10", 16},
      {"-", 7},   {"2147483647", 2147483647}, {"2147483648", 7}, {"-2147483648", -2147483647 - 1},
      {"99999999999999999999", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIntegerOr(c.text, 7), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace korvel
