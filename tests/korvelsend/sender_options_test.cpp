// The sender's command line: what it accepts, and the mistakes it refuses before sending.
#include "sender_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "time_zones.h"
#include "windows_port_name.h"

namespace korvelsend {
namespace {

// Lets cases that only check acceptance leave out the error string, while ParseSenderOptions
// always receives a non-null pointer.
std::optional<SenderOptions> Parse(const std::vector<std::string>& args, std::string* error = nullptr) {
  std::string ignored;
  return ParseSenderOptions(args, error ? error : &ignored);
}

// Each case gives a port and something to send, so only the mistake under test can trip the
// parser. The reason is matched as a substring, so the error may say more. Signs run from 1 to 6
// and must not repeat. Speed runs from 1 to 5. Pace is 1 to 100 written as bare digits. Set-id
// takes two hex digits other than 00. A message must keep 1 to 300 characters once its line breaks
// are removed.
TEST(SenderOptionsTest, MistakesAreRefusedWithAReason) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* reason;  // a piece of the error text
  } cases[] = {
      {"sign 0", {"--port", "COM1", "--sign", "0", "--clock"}, "bad sign \"0\""},
      {"sign 7", {"--port", "COM1", "--sign", "7", "--clock"}, "bad sign \"7\""},
      {"sign in a list", {"--port", "COM1", "--sign", "1,9", "--clock"}, "bad sign"},
      {"sign twice", {"--port", "COM1", "--sign", "2,2", "--clock"}, "bad sign"},
      {"empty list item", {"--port", "COM1", "--sign", "1,,2", "--clock"}, "bad sign"},
      {"sign letters", {"--port", "COM1", "--sign", "A", "--clock"}, "bad sign"},
      {"speed 0", {"--port", "COM1", "--message", "HI", "--speed", "0"}, "bad speed \"0\""},
      {"speed 6", {"--port", "COM1", "--message", "HI", "--speed", "6"}, "bad speed"},
      {"speed word", {"--port", "COM1", "--message", "HI", "--speed", "fast"}, "bad speed"},
      {"speed without a message", {"--port", "COM1", "--clock", "--speed", "2"}, "--speed belongs to --message"},
      {"pace 0", {"--port", "COM1", "--message", "HI", "--pace", "0"}, "bad pace \"0\""},
      {"pace beyond 100 ms", {"--port", "COM1", "--message", "HI", "--pace", "101"}, "bad pace"},
      {"pace with a unit", {"--port", "COM1", "--message", "HI", "--pace", "5ms"}, "bad pace"},
      {"pace without a message", {"--port", "COM1", "--clock", "--pace", "5"}, "--pace belongs to --message"},
      {"ID with a pace", {"--port", "COM1", "--set-id", "1A", "--pace", "5"}, "--set-id goes alone"},
      {"ID 00", {"--port", "COM1", "--set-id", "00"}, "bad ID \"00\""},
      {"ID of three digits", {"--port", "COM1", "--set-id", "100"}, "bad ID"},
      {"ID not hex", {"--port", "COM1", "--set-id", "G1"}, "bad ID"},
      {"ID with a sign", {"--port", "COM1", "--set-id", "1A", "--sign", "2"}, "--set-id goes alone"},
      {"ID with a message", {"--port", "COM1", "--set-id", "1A", "--message", "HI"}, "--set-id goes alone"},
      {"missing text", {"--port", "COM1", "--message"}, "--message needs a value"},
      {"empty text", {"--port", "COM1", "--message", ""}, "no message to transfer"},
      {"only line breaks", {"--port", "COM1", "--message", "\r\n"}, "no message to transfer"},
      {"301 characters", {"--port", "COM1", "--message", std::string(301, 'x')}, "the most is 300"},
      {"nothing to send", {"--port", "COM1"}, "nothing to send"},
      {"no port", {"--clock"}, "no port"},
      {"unknown option", {"--port", "COM1", "--clock", "--colour", "red"}, "unknown option --colour"},
      {"stray word", {"--port", "COM1", "--clock", "now"}, "unexpected argument \"now\""},
      {"port without a name", {"--port=", "--clock"}, "--port needs a port name"},
      {"time without --clock", {"--port", "COM1", "--message", "HI", "--time", "2024-01-01 10:00:00"},
       "--time belongs to --clock"},
      {"12h without --clock", {"--port", "COM1", "--message", "HI", "--12h"}, "--12h belongs to --clock"},
      {"bad time", {"--port", "COM1", "--clock", "--time", "2024-02-30 10:00:00"}, "bad time"},
      {"hour 24", {"--port", "COM1", "--clock", "--time", "2024-02-03 24:00:00"}, "bad time"},
      {"year beyond the lists", {"--port", "COM1", "--clock", "--time", "2100-01-01 10:00:00"}, "bad time"},
      {"zone the signs lack", {"--port", "COM1", "--clock", "--zone", "+2:30"}, "bad zone \"+2:30\""},
      {"zone beyond +14", {"--port", "COM1", "--clock", "--zone", "+15"}, "bad zone"},
      {"daylight day", {"--port", "COM1", "--clock", "--dst-start", "2023-02-29T02"}, "bad --dst-start"},
      {"daylight hour", {"--port", "COM1", "--clock", "--dst-end", "2024-10-27T24"}, "bad --dst-end"},
  };
  for (const auto& c : cases) {
    std::string error;
    // A refusal has to come with a non-empty reason as well, or the next check fails.
    EXPECT_FALSE(Parse(c.args, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(SenderOptionsTest, WhatIsAccepted) {
  // The sign list keeps the order it was given in, here 3 then 1. The "--speed=5" form is accepted
  // as well as a separate value.
  const auto message = Parse({"--port", "/dev/ttyUSB0", "--sign", "3,1", "--speed=5", "--message", "A<U41>"});
  ASSERT_TRUE(message);
  EXPECT_EQ(message->port, "/dev/ttyUSB0");
  EXPECT_EQ(message->signs, (std::vector<int>{3, 1}));
  EXPECT_EQ(message->speed, 5);
  EXPECT_TRUE(message->message);
  EXPECT_FALSE(message->messageFromStdin);
  EXPECT_EQ(message->messageText, "A<U41>");
  EXPECT_FALSE(message->clock);
  // paceMs stays empty unless --pace is given, and that is how SenderMain knows to use the
  // platform's pace.
  EXPECT_FALSE(message->paceMs) << "the platform's own pace";

  const auto paced = Parse({"--port", "COM1", "--message", "HI", "--pace=1"});
  ASSERT_TRUE(paced);
  EXPECT_EQ(paced->paceMs, 1u);
  EXPECT_EQ(Parse({"--port", "COM1", "--message", "HI", "--pace", "100"})->paceMs, 100u);

  // --print takes the place of --port, so no port is needed. "-" reads the message from standard
  // input. The time may use 'T' and leave out the seconds, and the zone may carry minutes.
  const auto all = Parse({"--print", "--sign", "all", "--message", "-", "--clock", "--12h", "--zone", "UTC-4:30",
                          "--time", "2024-03-10T02:05", "--dst-start", "2024-03-10T02", "--dst-end", "2025"});
  ASSERT_TRUE(all);
  EXPECT_TRUE(all->print);
  EXPECT_EQ(all->signs, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(all->messageFromStdin);
  EXPECT_EQ(all->speed, 3) << "the window's default speed";
  EXPECT_TRUE(all->twelveHour);
  // UTC-4:30 maps to index 9. Across ZonesByOffset, the indexes rise with the offset.
  EXPECT_EQ(all->zoneIndex, 9);
  ASSERT_TRUE(all->time);
  EXPECT_EQ(all->time->date.day, 10);
  EXPECT_EQ(all->time->hour, 2);
  EXPECT_EQ(all->time->minute, 5);
  EXPECT_EQ(all->time->second, 0);
  EXPECT_EQ(all->dstStart.year, 2024);
  EXPECT_EQ(all->dstStart.month, 3);
  EXPECT_EQ(all->dstStart.hour, 2);
  EXPECT_EQ(all->dstEnd.year, 2025);
  // A year alone is accepted for a daylight boundary, and its month stays 0.
  EXPECT_EQ(all->dstEnd.month, 0) << "a year alone chooses no transition";

  const auto id = Parse({"--port", "COM2", "--set-id", "fe"});
  ASSERT_TRUE(id);
  // Hex digits are read without regard to case: "fe" gives 0xFE.
  EXPECT_EQ(id->newId, 0xFE);

  // --help alone is accepted even though it names no port and nothing to send.
  const auto help = Parse({"--help"});
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->help);
}

// The sign is required, so "1" is refused. Minutes need two digits, and a leading zero on the hour
// is allowed. An offset missing from the zone table, such as +2:30, is refused, and so is any
// prefix other than UTC.
TEST(SenderOptionsTest, ZonesByOffset) {
  const struct {
    const char* text;
    int index;  // -1: no such zone
  } cases[] = {
      {"UTC", korvel::kUtcZoneIndex}, {"+0", korvel::kUtcZoneIndex}, {"UTC+1", 16}, {"+1", 16}, {"-12", 0},
      {"+14", 39}, {"+5:45", 24}, {"+05:30", 23}, {"-9:30", 3}, {"+12:45", 37}, {"+2:30", -1}, {"1", -1},
      {"+1:3", -1}, {"UTC+", -1}, {"+1:00:00", -1}, {"GMT+1", -1},
  };
  for (const auto& c : cases) {
    const std::optional<int> zone = ParseZone(c.text);
    EXPECT_EQ(zone ? *zone : -1, c.index) << c.text;
  }
}

TEST(SenderOptionsTest, WindowsPortNames) {
  const struct {
    const char* given;
    const char* device;  // nullptr: refused
  } cases[] = {
      {"COM1", "COM1"},         {"com8", "COM8"},          {"COM9", nullptr},          {"COM0", nullptr},
      {"\\\\.\\COM12", "\\\\.\\COM12"}, {"\\\\.\\com3", "\\\\.\\COM3"}, {"\\\\.\\COM0", nullptr},
      {"\\\\.\\COM256", nullptr}, {"COM", nullptr},          {"LPT1", nullptr},          {"/dev/ttyS0", nullptr},
      {"COM1:", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> device = WindowsPortDevice(c.given);
    // A refusal and a nullptr expectation are both turned into the same text, so one comparison
    // covers both accepted and refused names.
    EXPECT_EQ(device ? device->c_str() : "(refused)", std::string(c.device ? c.device : "(refused)")) << c.given;
  }
}

}  // namespace
}  // namespace korvelsend
