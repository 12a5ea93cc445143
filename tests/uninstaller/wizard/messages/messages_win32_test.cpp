// Messages as the program gets them under Windows: the string table linked into the
// executable, and translations read from a real settings file.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

#include "text/message_text.h"
#include "wizard/startup/messages_win32.h"
#include "temp_settings_file.h"

namespace dellwyn {
namespace {

// The string table as LoadStringA delivers it; nullopt when the number has no entry.
std::optional<std::string> StringTableEntry(int number) {
  // LoadStringA returns the number of characters copied without the terminator, or 0 when the
  // table has no entry for the number. Longer entries would be cut to fit the 4096 bytes.
  char buffer[4096] = {};
  const int length = LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(number), buffer, sizeof buffer);
  if (length <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(length));
}

// The loop runs 20 numbers past kLastMessageNumber. This checks both ways: every built-in text is
// in the string table, and each gap in BuiltInMessage is also a gap in the table.
TEST(StringTableTest, AgreesWithThePortableTableForEveryNumber) {
  for (int number = 0; number <= kLastMessageNumber + 20; ++number) {
    const char* builtIn = BuiltInMessage(number);
    const std::optional<std::string> entry = StringTableEntry(number);
    if (builtIn) {
      ASSERT_TRUE(entry.has_value()) << "message " << number << " is missing from the string table";
      EXPECT_EQ(*entry, builtIn) << "message " << number;
    } else {
      EXPECT_FALSE(entry.has_value()) << "message " << number << " should have no text: " << entry.value_or("");
    }
  }
}

// These texts begin or end with characters that are easy to lose: CR LF, a trailing or leading
// space, and a blank line inside.
TEST(StringTableTest, KeepsLineBreaksAndSpacesAtTheEnds) {
  const struct {
    int number;
    const char* text;
  } cases[] = {
      {29, "Removing File:\r\n"},
      {70, "Initializing "},
      {71, " Wizard..."},
      {45, "Performing uninstall of %s...\n\nPress the Cancel button to cancel the uninstall process and exit this "
           "program."},
  };
  for (const auto& c : cases) EXPECT_EQ(StringTableEntry(c.number), std::optional<std::string>(c.text));
}

// capacity is the buffer size including the terminator. delivered is the count that MessageText
// reports: the length of the settings value before bars become CR LF, 1 for built-in text, 0 for
// an empty value or zero capacity.
struct MessageCase {
  const char* what;
  int number;
  std::optional<std::string> settingsValue;  // nullopt: no key in the settings file
  std::size_t capacity;
  std::string text;
  std::size_t delivered;
};

// This is 3001 characters with one bar, so it becomes 3002 once the bar is converted. It is longer
// than the default capacity of 1024.
const std::string kLongTranslation = std::string(1500, 'a') + "|" + std::string(1500, 'b');

// Traced examples: "Selbst|abmelden" at capacity 8 is first cut to 7 characters, "Selbst|". The
// bar then becomes CR LF, and the result is cut again to "Selbst\r". A value of code 127 falls
// back to the built-in text, as a missing key does.
const MessageCase kMessages[] = {
    {"tilde at the end", 70, "Initializing~", 1024, "Initializing ", 13},
    {"tilde at the start", 71, "~Assistent...", 256, " Assistent...", 13},
    {"bar is a line break", 29, "Datei entfernen:|", 64, "Datei entfernen:\r\n", 17},
    {"code 127 written as the value", 1, "\x7f", 256, "Installation Logs", 1},
    {"empty translation", 5, "", 256, "", 0},
    {"no key: built-in text", 6, std::nullopt, 1024,
     "The following files should be deleted to remove the software from your system.  Press the Select All button "
     "to remove all of the listed files or select the files individually.",
     1},
    {"no key and no built-in text", 43, std::nullopt, 256, "", 1},
    {"translation of a number without built-in text", 43, "Dreiundvierzig", 256, "Dreiundvierzig", 14},
    {"built-in text cut to the capacity", 6, std::nullopt, 64,
     "The following files should be deleted to remove the software fr", 1},
    {"built-in text cut just before its end", 70, std::nullopt, 13, "Initializing", 1},
    {"translation cut after its bar became CR LF", 40, "Selbst|abmelden", 8, "Selbst\r", 7},
    {"long translation read whole", 82, kLongTranslation, 4096,
     std::string(1500, 'a') + "\r\n" + std::string(1500, 'b'), 3001},
    {"long translation cut to the capacity", 82, kLongTranslation, 1024, std::string(1023, 'a'), 1023},
    {"capacity of one keeps nothing", 70, std::nullopt, 1, "", 1},
    {"capacity of nothing keeps nothing", 70, "Initializing~", 0, "", 0},
};

// Each case gets a fresh file, so no key is left over from an earlier case.
TEST(MessageTextTest, FromTheSettingsFileOrTheStringTable) {
  for (const MessageCase& c : kMessages) {
    const TempSettingsFile settings;
    // Another key of the section makes sure the file and the section exist in every case.
    ASSERT_TRUE(settings.Set(kLanguageSection, "Msg999", "unrelated"));
    if (c.settingsValue) {
      ASSERT_TRUE(settings.Set(kLanguageSection, TranslationKey(c.number).c_str(), *c.settingsValue)) << c.what;
    }
    // The odd starting value makes a call that leaves delivered untouched fail the check.
    std::size_t delivered = 12345;
    EXPECT_EQ(settings.file().MessageText(c.number, c.capacity, &delivered), c.text) << c.what;
    EXPECT_EQ(delivered, c.delivered) << c.what;
  }
}

// A 2000-character value comes back as 1023 characters, leaving one place of the 1024 for the
// terminator.
TEST(MessageTextTest, DefaultCapacityIs1024) {
  const TempSettingsFile settings;
  ASSERT_TRUE(settings.Set(kLanguageSection, "Msg2", std::string(2000, 'x')));
  EXPECT_EQ(settings.file().MessageText(2), std::string(1023, 'x'));
}

TEST(MessageTextTest, TranslationsOfOtherSectionsAreIgnored) {
  const TempSettingsFile settings;
  ASSERT_TRUE(settings.Set("Settings", "Msg2", "Falsch"));
  EXPECT_EQ(settings.file().MessageText(2), "Marlet Uninstall");
}

// Without the file, the built-in text is used, and delivered is 1 as for any built-in text.
TEST(MessageTextTest, MissingSettingsFileGivesBuiltInTexts) {
  const TempSettingsFile settings;
  const SettingsFile missing(settings.path() + ".missing");
  std::size_t delivered = 0;
  EXPECT_EQ(missing.MessageText(70, 256, &delivered), "Initializing ");
  EXPECT_EQ(delivered, 1u);
}

// The second call sees a key added after the first, so no text is kept between calls.
TEST(MessageTextTest, EveryTextIsReadAgainFromTheFile) {
  const TempSettingsFile settings;
  EXPECT_EQ(settings.file().MessageText(80), "OK");
  ASSERT_TRUE(settings.Set(kLanguageSection, "Msg80", "Gut"));
  EXPECT_EQ(settings.file().MessageText(80), "Gut");
}

// The lengths sit on both sides of 255, 256 and 511, plus one far larger. An absent key gives the
// caller's default.
TEST(ReadSettingsValueTest, ValuesOfAnyLength) {
  const TempSettingsFile settings;
  for (const std::size_t length : {254u, 255u, 256u, 257u, 511u, 20000u}) {
    const std::string value(length, 'v');
    ASSERT_TRUE(settings.Set("Settings", "Long", value));
    EXPECT_EQ(settings.file().Value("Settings", "Long", "default"), value) << length;
  }
  EXPECT_EQ(settings.file().Value("Settings", "Absent", "default"), "default");
}

}  // namespace
}  // namespace dellwyn
