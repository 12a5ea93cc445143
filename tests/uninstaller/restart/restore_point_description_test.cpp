// The description a restore point gets: "Uninstall " and the log's title, cut to the 63
// characters that the system's field holds besides its terminator, never in the middle of a
// double-byte character.
#include "wizard/run_end/core/restore_point_text.h"

#include <gtest/gtest.h>

#include <string>

namespace dellwyn {
namespace {

const LeadBytes kSingleByte;
const LeadBytes kShiftJis([](unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); });

TEST(RestorePointDescriptionTest, TitleAfterUninstallCutToTheField) {
  // "Uninstall " takes 10 characters: 53 are left for the title.
  const std::string fits(53, 't');
  const std::string kanji = "\x95\\";  // one double-byte character, its second byte a "\"
  const struct {
    const char* what;
    std::string title;
    const LeadBytes& leadBytes;
    std::string description;
  } cases[] = {
      {"short title", "Chronel Sign Controller", kSingleByte, "Uninstall Chronel Sign Controller"},
      {"empty title", "", kSingleByte, "Uninstall "},
      {"title that just fits", fits, kSingleByte, "Uninstall " + fits},
      {"one character too long", fits + "X", kSingleByte, "Uninstall " + fits},
      {"100 characters", std::string(100, 'x'), kSingleByte, "Uninstall " + std::string(53, 'x')},
      {"double-byte character across the end goes whole", std::string(52, 't') + kanji, kShiftJis,
       "Uninstall " + std::string(52, 't')},
      {"double-byte character that ends on the last place stays", std::string(51, 't') + kanji + "X", kShiftJis,
       "Uninstall " + std::string(51, 't') + kanji},
      {"same bytes in a single-byte code page are cut bytewise", std::string(52, 't') + kanji, kSingleByte,
       "Uninstall " + std::string(52, 't') + "\x95"},
  };
  for (const auto& c : cases) {
    const std::string description = RestorePointDescription(c.title, c.leadBytes);
    EXPECT_EQ(description, c.description) << c.what;
    EXPECT_LE(description.size(), kRestorePointDescriptionCapacity - 1) << c.what;
  }
}

}  // namespace
}  // namespace dellwyn
