// The dialog font settings: their defaults and the height for a point size.
#include <gtest/gtest.h>

#include <climits>

#include "wizard/windows/core/dialog_fonts.h"

namespace dellwyn {
namespace {

TEST(DialogFontSettingsTest, DefaultsKeepTheDialogFaceAtEightPoints) {
  const DialogFontSettings settings;
  EXPECT_EQ(settings.face, "");
  EXPECT_EQ(settings.charset, 0);
  EXPECT_EQ(settings.pointSize, 8);
}

TEST(DialogFontHeightTest, NegativePointSizeTimesPixelsPerInchOver72Truncated) {
  const struct {
    int pointSize, pixelsPerInchY, height;
  } cases[] = {
      {8, 96, -10},    // 10.67
      {8, 120, -13},   // 13.33
      {10, 96, -13},   // 13.33
      {12, 72, -12},
      {9, 144, -18},
      {1, 71, 0},      // below one pixel
      {0, 96, 0},      // the font mapper's default height
      {-8, 96, 10},    // a negative size asks for the cell height
      {INT_MAX, 96, INT_MIN},
      {INT_MIN, 96, INT_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DialogFontHeight(c.pointSize, c.pixelsPerInchY), c.height) << c.pointSize << " pt at " << c.pixelsPerInchY;
}

}  // namespace
}  // namespace dellwyn
