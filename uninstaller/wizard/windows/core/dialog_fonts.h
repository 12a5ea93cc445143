#pragma once

#include <string>

namespace dellwyn {

// The settings file's section and keys for the dialog fonts.
constexpr char kFontSettingsSection[] = "Settings";
constexpr char kFontFaceKey[] = "Text Font";
constexpr char kFontCharsetKey[] = "Font Character Set";
constexpr char kFontSizeKey[] = "Font Character Size";

// The dialogs' text font as the settings file configures it; the members hold the defaults.
struct DialogFontSettings {
  std::string face;   // empty: the dialog's own face stays
  int charset = 0;    // ANSI
  int pointSize = 8;
};

// The two dialog fonts: the light one for every control, the bold one for the wizard's titles.
constexpr int kLightFontWeight = 300;
constexpr int kBoldFontWeight = 700;

// The font height in logical units for a point size: -(size * pixelsPerInchY / 72), negative
// so that the size names the character height rather than the cell. The division truncates
// toward zero, as the formula is written for translators and administrators: 8 points at
// 96 dpi give -10, one pixel less than MulDiv's rounding would. A size far out of range is
// clamped to the range of int rather than overflowing.
int DialogFontHeight(int pointSize, int pixelsPerInchY);

}  // namespace dellwyn
