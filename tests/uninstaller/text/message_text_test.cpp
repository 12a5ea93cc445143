// Messages by number: the built-in table and the translations of the settings file's section
// "Language".
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "text/message_text.h"

namespace dellwyn {
namespace {

// One message number and the exact text BuiltInMessage must return for it, compared byte for byte,
// including spaces, %s and line breaks.
struct BuiltInCase {
  int number;
  const char* text;
};

// Texts with the traps a copy falls into: double spaces after periods, "%s", CR LF against a
// bare line feed, spaces at either end.
const BuiltInCase kChosenTexts[] = {
    {1, "Installation Logs"},
    {4, "Invalid INSTALL.LOG file."},
    {6, "The following files should be deleted to remove the software from your system.  Press the Select All "
        "button to remove all of the listed files or select the files individually."},
    {7, "Welcome to the %s uninstall program.\n\nYou can choose to automatically uninstall this software or to "
        "choose exactly which changes are made to your system."},
    {29, "Removing File:\r\n"},
    {38, "The system indicates that the following shared file is no longer used by any programs and may be "
         "deleted.\n\n%s\n\nIf any programs are still using this file and it is removed those programs may not "
         "function. "},
    {41, "The following sub-systems were configured during the installation.  Select those sub-systems that you "
         "want to removed."},
    {44, "Removing Sub-System:\r\n"},
    {47, "< &Back"},
    {56, "Removing Registration Database Key Sub-Tree:\r\n"},
    {69, "Yes &to All"},
    {70, "Initializing "},
    {71, " Wizard..."},
    {77, "The file '%s' is newer than the original file installed. The date/time modified of the original file "
         "is:\n\n          %s\n\nThe date/time modified of the current file is:\n\n          %s\n\nDo you want to "
         "replace the current file with the older version?"},
    {79, "Enter the full pathname to the installation file with the following attributes:\r\n\r\n%s\r\n\r\nSource "
         "Pathname:"},
    {80, "OK"},
    {82, "Performing repair of %s...\n\nPress the Cancel button to cancel the repair process and exit this "
         "program."},
    {83, "Taking up the interrupted uninstall of %s...\n\nPress the Cancel button to cancel the uninstall process "
         "and exit this program."},
    {84, "Performing uninstall of %s from the start: the record an interrupted uninstall left beside the log could "
         "be changed by users who are not administrators, so it is not used...\n\nPress the Cancel button to cancel "
         "the uninstall process and exit this program."},
    {85, "Another uninstall of this software is running (installation log: %s).\n\nThis uninstall ends without "
         "changing anything. Wait until the other one has finished."},
};

TEST(BuiltInMessageTest, ChosenTextsAreExact) {
  for (const BuiltInCase& c : kChosenTexts) {
    const char* text = BuiltInMessage(c.number);
    // ASSERT rather than EXPECT: on null the test returns at once, since building a std::string
    // from a null pointer on the next line is undefined.
    ASSERT_NE(text, nullptr) << "message " << c.number;
    EXPECT_EQ(std::string(text), c.text) << "message " << c.number;
  }
}

TEST(BuiltInMessageTest, EveryNumberOfTheTableBut43HasAText) {
  for (int number = kFirstMessageNumber; number <= kLastMessageNumber; ++number) {
    const char* text = BuiltInMessage(number);
    // 43 is the one gap in the table. It must give null, while every other number from
    // kFirstMessageNumber to kLastMessageNumber gives a non-empty text.
    if (number == 43) {
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(text, nullptr) << "message " << number;
      EXPECT_GT(std::strlen(text), 0u) << "message " << number;
    }
  }
}

TEST(BuiltInMessageTest, NumbersOutsideTheTableHaveNoText) {
  // Besides the gap 43 and 86, the number after the last chosen text, numbers below the table and
  // far above it must give null too.
  for (const int number : {-1, 0, 43, 86, 100, 1000, 65535}) EXPECT_EQ(BuiltInMessage(number), nullptr) << number;
}

TEST(TranslationKeyTest, IsMsgAndTheNumberInDecimal) {
  const struct {
    int number;
    const char* key;
  } cases[] = {{1, "Msg1"}, {70, "Msg70"}, {82, "Msg82"}, {1000, "Msg1000"}};
  // The key is the number in decimal with no padding, so 1 gives Msg1 and 1000 gives Msg1000, even
  // though 1000 lies beyond the built-in table.
  for (const auto& c : cases) EXPECT_EQ(TranslationKey(c.number), c.key);
}

// One settings value and the text MessageFromSettingsValue must make of it. The number matters
// only when the value means no translation and the built-in text is used instead.
struct TranslationCase {
  const char* what;
  int number;
  std::string settingsValue;
  std::string text;
};

// The decoding rules: each ~ becomes one space and each | becomes CR LF, and anything else stays.
// A value of exactly one character 127 falls back to the built-in text, or to an empty string when
// the number has none.
const TranslationCase kTranslations[] = {
    {"tilde at the end gives a trailing space", 70, "Initializing~", "Initializing "},
    {"tilde at the start gives a leading space", 71, "~Assistent...", " Assistent..."},
    {"bar is CR LF", 29, "Datei entfernen:|", "Datei entfernen:\r\n"},
    {"two bars are two line breaks", 7, "Willkommen||%s", "Willkommen\r\n\r\n%s"},
    {"bars and tildes mixed", 38, "~|~", " \r\n "},
    {"other characters stay", 6, "100% ^ \\n \"x\"", "100% ^ \\n \"x\""},
    {"code 127 alone is no translation", 70, "\x7f", "Initializing "},
    {"code 127 alone gives the built-in text unchanged", 29, "\x7f", "Removing File:\r\n"},
    {"code 127 twice is a translation", 2, "\x7f\x7f", "\x7f\x7f"},
    {"code 127 among other text is a translation", 2, "a\x7f", "a\x7f"},
    {"an empty translation is an empty text", 5, "", ""},
    {"no translation and no built-in text", 43, "\x7f", ""},
    {"no translation beyond the table", 86, "\x7f", ""},
    {"a number without built-in text may still be translated", 43, "Dreiundvierzig", "Dreiundvierzig"},
};

TEST(TranslationTest, SettingsValueGivesText) {
  for (const TranslationCase& c : kTranslations)
    EXPECT_EQ(MessageFromSettingsValue(c.number, c.settingsValue), c.text) << c.what;
}

TEST(TranslationTest, NoTranslationMarkIsOneCharacterOfCode127) {
  EXPECT_EQ(std::string(kNoTranslation), std::string(1, static_cast<char>(127)));
  // Only the mark itself gives nullopt. An empty value is a real, empty translation, which is how
  // message 5 above comes out empty.
  EXPECT_EQ(TranslatedMessage(kNoTranslation), std::nullopt);
  EXPECT_EQ(TranslatedMessage(""), std::optional<std::string>(""));
}

// In a double-byte code page the second byte of a character may have the code of "|" or "~"
// (Shift-JIS 0x81 0x7C is a minus sign, 0x81 0x7E a multiplication sign): it stays.
TEST(TranslationTest, DoubleByteCharactersStayWhole) {
  // Lead bytes 0x81 to 0x9F only, which covers the cases below, each of which uses 0x81 as its
  // lead byte.
  const LeadBytes shiftJisLike([](unsigned char byte) { return byte >= 0x81 && byte <= 0x9F; });
  const struct {
    const char* what;
    std::string settingsValue;
    std::string text;
  } cases[] = {
      {"second byte like a bar", "A\x81|B", "A\x81|B"},
      {"second byte like a tilde", "\x81~~", "\x81~ "},
      {"bar after a double-byte character", "\x81\x40|", "\x81\x40\r\n"},
      {"lead byte at the end", "~\x81", " \x81"},
  };
  // Both entry points must agree. Message 2 is used because no value here is the single character
  // 127, so the built-in text never comes in.
  for (const auto& c : cases) {
    EXPECT_EQ(TranslatedMessage(c.settingsValue, shiftJisLike), std::optional<std::string>(c.text)) << c.what;
    EXPECT_EQ(MessageFromSettingsValue(2, c.settingsValue, shiftJisLike), c.text) << c.what;
  }
}

// CutToCapacity keeps at most capacity minus one bytes, leaving room for a terminator. "abc" in 3
// keeps "ab", in 0 or 1 keeps nothing, and "a\r\nb" in 3 keeps "a\r", splitting the line break.
TEST(CutToCapacityTest, KeepsWhatABufferWithItsTerminatorHolds) {
  const struct {
    std::string text;
    std::size_t capacity;
    std::string kept;
  } cases[] = {
      {"abc", 0, ""}, {"abc", 1, ""}, {"abc", 3, "ab"}, {"abc", 4, "abc"}, {"abc", 256, "abc"}, {"a\r\nb", 3, "a\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(CutToCapacity(c.text, c.capacity), c.kept) << c.text << " in " << c.capacity;
}

TEST(FillMessage, FillsPercentSAndLeavesOtherDirectivesAlone) {
  EXPECT_EQ("Welcome to the Demo uninstall", FillMessage("Welcome to the %s uninstall", {"Demo"}));
  // %% gives one %, and other directives such as %d and %n are copied as they stand. A %s with no
  // value left becomes empty.
  EXPECT_EQ("100% %d %n done ", FillMessage("100%% %d %n done %s", {}));
  EXPECT_EQ("a b", FillMessage("%s %s", {"a", "b"}));
  // A lone % at the end is copied, and values beyond the number of %s are ignored.
  EXPECT_EQ("%", FillMessage("%", {"x"}));
}

}  // namespace
}  // namespace dellwyn
