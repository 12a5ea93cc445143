// The geometry and colours the uninstaller's windows paint: the background gradient, the
// progress page's segmented bar and the positions of its animation.
#pragma once

#include <vector>

namespace dellwyn {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};

// The background's colours: the top colour and how far the bottom colour lies from it.
struct GradientColours {
  Rgb start{0, 0, 255};
  Rgb difference{0, 0, -255};  // to black at the bottom
};

// The gradient from `start` at the top to `end` at the bottom.
GradientColours GradientFrom(const Rgb& start, const Rgb& end);

// The background is painted in this many horizontal bands.
constexpr int kGradientBands = 96;

struct Band {
  int top = 0;     // first row (band 0 starts one row above the client area)
  int bottom = 0;  // row after the last
  Rgb colour;
};

// Band `k` (0 to 95) of a client area `clientHeight` pixels high.
Band GradientBand(int k, int clientHeight, const GradientColours& colours);

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;   // exclusive
  int bottom = 0;  // exclusive
  bool operator==(const Box& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
};

// The navy segments of the progress bar `bar` for `done` out of `total`: segments of two
// thirds of the bar's height apart, each three pixels narrower than that step, one pixel
// inside the bar's top and bottom, as many as fit in the filled part. Kept inside the bar:
// more done than the total fills it, a total of 0 fills nothing.
std::vector<Box> ProgressSegments(const Box& bar, long done, long total);

// The width of the loading bar's filled part: width × position / size (nothing for an empty
// file), never more than the bar.
int LoadingFill(int width, unsigned long long position, unsigned long long size);

// The animation: frame numbers run from 1 to 25; frames 1 to 23 draw a moving icon.
constexpr int kFirstAnimationFrame = 1;
constexpr int kLastAnimationFrame = 25;
constexpr int kLastMovingFrame = 23;
int NextAnimationFrame(int frame);

// Where frame `frame` (1 to 23) draws its icon: x in quarters of the horizontal dialog base
// unit, y in eighths of the vertical one.
struct FramePosition {
  int xQuarters = 0;
  int yEighths = 0;
};
FramePosition AnimationFramePosition(int frame);

}  // namespace dellwyn
