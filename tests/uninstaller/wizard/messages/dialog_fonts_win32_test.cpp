// The dialog font settings read from a real settings file, and the fonts made from them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "wizard/windows/dialog_fonts_win32.h"
#include "temp_settings_file.h"

namespace dellwyn {
namespace {

// Only an unrelated key is written, so the file exists but holds none of the font keys. Each field
// must then equal a default-built DialogFontSettings: empty face, charset 0, 8 points.
TEST(ReadDialogFontSettingsTest, DefaultsWhenTheKeysAreMissing) {
  const TempSettingsFile settings;
  ASSERT_TRUE(settings.Set("Settings", "No Background", "1"));
  const DialogFontSettings read = ReadDialogFontSettings(settings.file());
  EXPECT_EQ(read.face, "");
  EXPECT_EQ(read.charset, 0);
  EXPECT_EQ(read.pointSize, 8);
}

// The three "Settings" keys fill face, charset and pointSize in that order, with the numbers given
// as decimal text.
TEST(ReadDialogFontSettingsTest, ConfiguredValues) {
  const TempSettingsFile settings;
  ASSERT_TRUE(settings.Set("Settings", "Text Font", "Tahoma"));
  ASSERT_TRUE(settings.Set("Settings", "Font Character Set", "238"));
  ASSERT_TRUE(settings.Set("Settings", "Font Character Size", "10"));
  const DialogFontSettings read = ReadDialogFontSettings(settings.file());
  EXPECT_EQ(read.face, "Tahoma");
  EXPECT_EQ(read.charset, 238);
  EXPECT_EQ(read.pointSize, 10);
}

// The same keys under "Language" leave the defaults, so only the "Settings" section is read.
TEST(ReadDialogFontSettingsTest, OtherSectionsDoNotCount) {
  const TempSettingsFile settings;
  ASSERT_TRUE(settings.Set("Language", "Text Font", "Tahoma"));
  ASSERT_TRUE(settings.Set("Language", "Font Character Size", "10"));
  const DialogFontSettings read = ReadDialogFontSettings(settings.file());
  EXPECT_EQ(read.face, "");
  EXPECT_EQ(read.pointSize, 8);
}

// This stands in for the font the dialog already has. Quality and other fields that the settings
// do not name must come through DialogLogFont unchanged.
LOGFONTA MsSansSerif8() {
  LOGFONTA font = {};
  font.lfHeight = -11;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = PROOF_QUALITY;
  std::strcpy(font.lfFaceName, "MS Sans Serif");
  return font;
}

// Heights follow DialogFontHeight: 8 pt at 96 gives -10 (8*96/72 = 10.67, truncated), and 10 pt at
// 120 gives -16 (16.67). The charset is taken from the settings even when it is 0, replacing the
// base font's DEFAULT_CHARSET. The 40-character face is cut to 31 because lfFaceName holds 32
// characters with its terminator.
TEST(DialogLogFontTest, SettingsAppliedToTheDialogFont) {
  const struct {
    const char* what;
    DialogFontSettings settings;
    int pixelsPerInchY;
    LONG weight;
    const char* face;
    LONG height;
    BYTE charset;
  } cases[] = {
      {"defaults keep the dialog's face", {"", 0, 8}, 96, 300, "MS Sans Serif", -10, 0},
      {"configured face, set and size", {"Tahoma", 238, 10}, 120, 700, "Tahoma", -16, 238},
      {"face longer than LOGFONT holds", {std::string(40, 'F'), 0, 8}, 96, 300, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", -10,
       0},
  };
  for (const auto& c : cases) {
    // The weight comes from the caller's argument, not from the settings or the base font.
    const LOGFONTA font = DialogLogFont(MsSansSerif8(), c.settings, c.pixelsPerInchY, c.weight);
    EXPECT_STREQ(font.lfFaceName, c.face) << c.what;
    EXPECT_EQ(font.lfHeight, c.height) << c.what;
    EXPECT_EQ(font.lfWeight, c.weight) << c.what;
    EXPECT_EQ(font.lfCharSet, c.charset) << c.what;
    EXPECT_EQ(font.lfQuality, PROOF_QUALITY) << c.what << ": the rest of the dialog's font stays";
  }
}

}  // namespace
}  // namespace dellwyn
