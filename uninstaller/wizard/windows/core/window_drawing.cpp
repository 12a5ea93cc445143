/*
 * Computes, without calling Windows, the geometry and colours the windows paint: each gradient
 * band's rows and colour, the progress bar's segments, the loading bar's fill, and the animation's
 * frame order and icon positions.
 */
#include "wizard/windows/core/window_drawing.h"

#include <algorithm>
#include <array>

namespace dellwyn {
namespace {

int ClampColour(int value) { return std::clamp(value, 0, 255); }

int Between(int start, int difference, int k) {
  // Band k gets the start plus k/95 of the difference, so band 0 is the start colour and band 95
  // the end colour. For example, start 255, difference -255 and k 48 give 255 + (-12240 / 95) =
  // 255 - 128 = 127, since the division truncates toward zero.
  return ClampColour(start + difference * k / (kGradientBands - 1));
}

// Position 0 is never drawn.
constexpr std::array<FramePosition, kLastMovingFrame + 1> kFramePositions = {{
    {99, 99}, {0, 10},  {5, 8},   {8, 6},   {14, 5},  {19, 2},  {26, 2},  {30, 2},
    {38, 2},  {42, 2},  {50, 0},  {57, 0},  {62, 0},  {72, 0},  {78, 2},  {87, 3},
    {94, 4},  {102, 8}, {110, 10}, {114, 11}, {118, 13}, {121, 5}, {126, 16}, {126, 17},
}};

}  // namespace

GradientColours GradientFrom(const Rgb& start, const Rgb& end) {
  return {start, {end.red - start.red, end.green - start.green, end.blue - start.blue}};
}

Band GradientBand(int k, int clientHeight, const GradientColours& colours) {
  Band band;
  // The bands split the height evenly; at 480 rows, band 1 runs from row 5 up to row 10.
  band.top = k == 0 ? -1 : k * clientHeight / kGradientBands;
  band.bottom = (k + 1) * clientHeight / kGradientBands;
  band.colour = {Between(colours.start.red, colours.difference.red, k),
                 Between(colours.start.green, colours.difference.green, k),
                 Between(colours.start.blue, colours.difference.blue, k)};
  return band;
}

std::vector<Box> ProgressSegments(const Box& bar, long done, long total) {
  std::vector<Box> segments;
  const int width = bar.right - bar.left;
  const int step = (bar.bottom - bar.top) * 2 / 3;
  // A step of 3 or less would give segments with no width, so a bar 5 pixels high or less draws
  // nothing.
  if (total <= 0 || done <= 0 || width <= 0 || step <= 3) return segments;
  // Widening to long long keeps width × done from overflowing. For example, width 300, done 1 and
  // total 3 fill 100; with a step of 12, segments start at 0, 12, … 96, and the last one may reach
  // past 100 but never past bar.right.
  const long long filled = std::min<long long>(static_cast<long long>(width) * done / total, width);
  for (long long stepped = 0; stepped < filled; stepped += step) {
    const int left = bar.left + static_cast<int>(stepped);
    segments.push_back({left, bar.top + 1, std::min(left + step - 3, bar.right), bar.bottom - 1});
  }
  return segments;
}

int LoadingFill(int width, unsigned long long position, unsigned long long size) {
  if (size == 0 || width <= 0) return 0;
  // A position beyond size counts as size, which keeps the fill at or below width.
  const unsigned long long filled = static_cast<unsigned long long>(width) * std::min(position, size) / size;
  return static_cast<int>(filled);
}

int NextAnimationFrame(int frame) {
  // Any frame at or past 25 wraps to 1; a smaller frame simply advances by one.
  return frame >= kLastAnimationFrame ? kFirstAnimationFrame : frame + 1;
}

FramePosition AnimationFramePosition(int frame) {
  // Frames outside 0 to 23 get entry 0.
  if (frame < 0 || frame > kLastMovingFrame) return kFramePositions[0];
  return kFramePositions[static_cast<std::size_t>(frame)];
}

}  // namespace dellwyn
