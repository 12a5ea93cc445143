/*
 * Exercises SignBank, which keeps one SignState per played ID and applies parsed commands to them.
 * apply reports which signs a command reached and whether an answer is due. The tests check
 * routing by hex address, by letter and to all signs, and that only a time zone that reaches a
 * sign asks for a reply. They also check that fields are stored as given, that letters count by
 * the ID's numeric value, and that an ID reset readdresses every sign.
 */
#include "sign_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sign_state_printer.h"

namespace signsim {
namespace {

// The played IDs, in the order the bank keeps its signs.
const std::vector<std::string> kThreeSigns{"01", "02", "03"};

// Builds a time zone command for one letter, with fixed DST, direction and offset fields that
// StoresEachCommandsFields reads back.
TimeZoneCommand zone_for(char letter) {
  TimeZoneCommand zone;
  zone.sign_letter = letter;
  zone.dst_start = "24033101";
  zone.dst_end = "24102702";
  zone.direction = '1';
  zone.offset = "0100";
  return zone;
}

// Which signs a command reaches, and whether it makes one answer.
TEST(SignBank, RoutesEachCommandToTheSignsItNames) {
  struct Case {
    const char* name;
    Command command;
    std::vector<std::string> reached;
    bool reply_due;
  };
  // Messages route by address, hour format and time zone by letter, and clock and ID reset go to
  // every sign. A command naming no played sign reaches nothing, and for a time zone it asks for
  // no reply.
  const Case cases[] = {
      {"message by address", MessageCommand{"02", 'B', "HI"}, {"02"}, false},
      {"message to no played sign", MessageCommand{"04", 'B', "HI"}, {}, false},
      {"clock to all", ClockCommand{"08", "03", "03", "25", "10", "30", "00"}, kThreeSigns, false},
      {"hour format by letter", HourFormatCommand{'C', '1'}, {"03"}, false},
      {"hour format to no played sign", HourFormatCommand{'D', '1'}, {}, false},
      {"time zone by letter", zone_for('A'), {"01"}, true},
      {"time zone to no played sign", zone_for('F'), {}, false},
      {"reset to all", ResetIdCommand{"1A"}, kThreeSigns, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignBank bank(kThreeSigns);
    const ApplyResult result = bank.apply(c.command);
    EXPECT_EQ(result.signs, c.reached);
    EXPECT_EQ(result.reply_due, c.reply_due);
    // Signs not reached are left exactly as they were.
    const SignBank untouched(kThreeSigns);
    for (std::size_t i = 0; i < kThreeSigns.size(); ++i) {
      const bool reached = std::find(c.reached.begin(), c.reached.end(), kThreeSigns[i]) !=
                           c.reached.end();
      // A sign must differ from the baseline exactly when it is listed as reached. The test fails
      // if an unlisted sign changed or a listed one stayed the same.
      EXPECT_EQ(bank.signs()[i] == untouched.signs()[i], !reached) << kThreeSigns[i];
    }
  }
}

TEST(SignBank, StoresEachCommandsFields) {
  SignBank bank({"01", "02"});
  // Byte 0xE9 checks that message text is kept as raw bytes.
  bank.apply(MessageCommand{"02", 'D', "Caf\xE9"});
  bank.apply(ClockCommand{"08", "03", "03", "25", "10", "30", "00"});
  bank.apply(HourFormatCommand{'B', '1'});
  bank.apply(zone_for('B'));

  // Index 1 is sign 02, which every command reached; sign 01 got only the broadcast clock.
  const SignState& s = bank.signs()[1];
  EXPECT_EQ(s.id, "02");
  EXPECT_EQ(s.message, "Caf\xE9");
  EXPECT_EQ(s.speed, "D");
  EXPECT_EQ(s.clock, "08030325103000");
  EXPECT_EQ(s.hour_format, "1");
  EXPECT_EQ(s.dst_start, "24033101");
  EXPECT_EQ(s.dst_end, "24102702");
  EXPECT_EQ(s.direction, "1");
  EXPECT_EQ(s.offset, "0100");

  EXPECT_EQ(bank.signs()[0].message, "");
  EXPECT_EQ(bank.signs()[0].clock, "08030325103000");
}

// Letters count sign numbers, IDs are hex: ID "0A" is sign number 10, which no letter A..F names.
TEST(SignBank, LettersMatchTheIdsNumericValue) {
  // F reaches 06, while A reaches nothing because no played sign has number 1.
  SignBank bank({"0A", "06"});
  EXPECT_EQ(bank.apply(HourFormatCommand{'F', '0'}).signs, std::vector<std::string>{"06"});
  EXPECT_TRUE(bank.apply(HourFormatCommand{'A', '0'}).signs.empty());
}

TEST(SignBank, AfterAResetEverySignAnswersToTheNewId) {
  SignBank bank({"01", "02"});
  // The reset renames both signs, so the old address then matches nothing and the new one reaches
  // both.
  bank.apply(ResetIdCommand{"05"});
  for (const SignState& s : bank.signs()) EXPECT_EQ(s.id, "05");

  EXPECT_TRUE(bank.apply(MessageCommand{"01", 'A', "OLD"}).signs.empty());
  EXPECT_EQ(bank.apply(MessageCommand{"05", 'A', "NEW"}).signs.size(), 2u);
  // Letter E is number 5, the shared new ID, so both signs take the time zone and a reply is due.
  const ApplyResult zone = bank.apply(zone_for('E'));
  EXPECT_EQ(zone.signs.size(), 2u);
  EXPECT_TRUE(zone.reply_due);
}

}  // namespace
}  // namespace signsim
