// What the windows paint, as numbers: the background's bands, the progress page's segments,
// the loading bar and the animation's frames.
#include "wizard/windows/core/window_drawing.h"

#include <gtest/gtest.h>

namespace dellwyn {
namespace {

// Band 0 takes the top colour and band 95 the bottom colour, whatever the client height.
TEST(Gradient, RunsFromBlueAtTheTopToBlackAtTheBottomByDefault) {
  const GradientColours colours;
  EXPECT_EQ((Rgb{0, 0, 255}), GradientBand(0, 960, colours).colour);
  EXPECT_EQ((Rgb{0, 0, 0}), GradientBand(95, 960, colours).colour);
  // Integer division towards zero: 255 - 255 * 48 / 95 = 255 - 128.
  EXPECT_EQ((Rgb{0, 0, 127}), GradientBand(48, 960, colours).colour);
}

// The bands must chain: the first starts at row -1, each top equals the previous bottom, and the
// last bottom equals the height. Heights below the band count and heights that are not multiples
// of it are included.
TEST(Gradient, CoversTheClientAreaWithoutGapsOrOverlaps) {
  for (const int height : {1, 95, 96, 97, 480, 1023}) {
    int expectedTop = -1;
    for (int k = 0; k < kGradientBands; ++k) {
      const Band band = GradientBand(k, height, GradientColours{});
      EXPECT_EQ(expectedTop, band.top) << "height " << height << " band " << k;
      expectedTop = band.bottom;
    }
    EXPECT_EQ(height, expectedTop);
  }
}

TEST(Gradient, NinetySixRowsGiveOneRowPerBand) {
  // This starts at band 1 because band 0 begins at row -1, as the chaining test shows.
  for (int k = 1; k < kGradientBands; ++k) {
    const Band band = GradientBand(k, 96, GradientColours{});
    EXPECT_EQ(k, band.top);
    EXPECT_EQ(k + 1, band.bottom);
  }
}

TEST(Gradient, ColoursStayInRange) {
  // Settings may name colours outside 0..255; each band is limited to the range.
  const GradientColours colours = GradientFrom({-40, 300, 128}, {400, -10, 128});
  for (int k = 0; k < kGradientBands; ++k) {
    const Rgb c = GradientBand(k, 96, colours).colour;
    EXPECT_GE(c.red, 0);
    EXPECT_LE(c.red, 255);
    EXPECT_GE(c.green, 0);
    EXPECT_LE(c.green, 255);
    EXPECT_EQ(128, c.blue);
  }
  // The ends show the clamping: red -40 becomes 0 and red 400 becomes 255.
  EXPECT_EQ(0, GradientBand(0, 96, colours).colour.red);
  EXPECT_EQ(255, GradientBand(95, 96, colours).colour.red);
}

TEST(ProgressSegments, FillTheDoneShareInStepsOfTwoThirdsOfTheHeight) {
  const Box bar{10, 100, 410, 121};  // 400 wide, 21 high: steps of 14, segments 11 wide
  const std::vector<Box> quarter = ProgressSegments(bar, 1, 4);
  // 100 pixels filled: segments start at 0, 14, ..., 98 (eight of them).
  ASSERT_EQ(8u, quarter.size());
  // The segment is inset one row: top 100 becomes 101 and bottom 121 becomes 120. It is 11 wide,
  // from 10 to 21; the last one starts at 10 + 98 = 108.
  EXPECT_EQ((Box{10, 101, 21, 120}), quarter.front());
  EXPECT_EQ((Box{108, 101, 119, 120}), quarter.back());
  // Nothing done draws no segments.
  EXPECT_TRUE(ProgressSegments(bar, 0, 4).empty());
}

TEST(ProgressSegments, StayInsideTheBar) {
  const Box bar{0, 0, 100, 21};
  // Done counts of 5 and 400 exceed the total of 4, yet the last segment still ends inside the
  // bar.
  for (const long done : {4L, 5L, 400L}) {
    const std::vector<Box> segments = ProgressSegments(bar, done, 4);
    ASSERT_FALSE(segments.empty());
    EXPECT_LE(segments.back().right, bar.right) << done;
    EXPECT_LT(segments.back().left, bar.right) << done;
  }
  // A total of 0 draws nothing rather than dividing by zero.
  EXPECT_TRUE(ProgressSegments(bar, 3, 0).empty());
  EXPECT_TRUE(ProgressSegments(Box{0, 0, 100, 4}, 1, 1).empty());  // too low for a segment
}

TEST(LoadingBar, FillsPositionOverSize) {
  // The arguments are bar width, position and size. A position past the size fills the whole
  // width, and sizes beyond 32 bits still give the exact half.
  EXPECT_EQ(0, LoadingFill(200, 0, 0));  // a log of 0 bytes stays empty
  EXPECT_EQ(0, LoadingFill(200, 5, 0));
  EXPECT_EQ(50, LoadingFill(200, 1, 4));
  EXPECT_EQ(200, LoadingFill(200, 4, 4));
  EXPECT_EQ(200, LoadingFill(200, 9, 4));
  EXPECT_EQ(100, LoadingFill(200, 1ULL << 40, 1ULL << 41));
}

TEST(Animation, StepsFromOneToTwentyFiveAndAround) {
  EXPECT_EQ(2, NextAnimationFrame(1));
  EXPECT_EQ(25, NextAnimationFrame(24));
  EXPECT_EQ(1, NextAnimationFrame(25));
  // Positions are given in quarter units across and eighth units down.
  EXPECT_EQ(0, AnimationFramePosition(1).xQuarters);
  EXPECT_EQ(10, AnimationFramePosition(1).yEighths);
  EXPECT_EQ(121, AnimationFramePosition(21).xQuarters);
  EXPECT_EQ(5, AnimationFramePosition(21).yEighths);
  EXPECT_EQ(126, AnimationFramePosition(23).xQuarters);
  EXPECT_EQ(17, AnimationFramePosition(23).yEighths);
}

}  // namespace
}  // namespace dellwyn
