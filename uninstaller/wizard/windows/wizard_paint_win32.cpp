// What the wizard draws itself: the banner, the etched lines, and on the progress page the
// animation and the segmented bar.
#include "wizard/windows/core/window_drawing.h"
#include "wizard/windows/wizard_win32.h"

namespace dellwyn {
namespace {

// The colour of the progress bar's segments.
constexpr COLORREF kNavy = RGB(0, 0, 127);
// The banner bitmap's size in pixels, used as StretchBlt's source rectangle.
constexpr int kBannerWidth = 500;
constexpr int kBannerHeight = 63;
constexpr int kFixedIconY = 10;  // eighths of the vertical base unit

// A one-pixel line from (fromX, fromY) up to, not including, (toX, toY).
void Line(HDC dc, int fromX, int fromY, int toX, int toY, COLORREF colour) {
  // Each call makes its own pen and puts the previous one back before deleting it, since a pen
  // still selected into a DC should not be deleted.
  const HPEN pen = CreatePen(PS_SOLID, 1, colour);
  const HGDIOBJ previous = SelectObject(dc, pen);
  MoveToEx(dc, fromX, fromY, nullptr);
  LineTo(dc, toX, toY);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

}  // namespace

void WizardWindow::PaintBanner(HDC dc) {
  // Without a banner bitmap nothing is drawn.
  if (!resources_.banner) return;
  RECT client;
  GetClientRect(Window(), &client);
  const HDC source = CreateCompatibleDC(dc);
  const HGDIOBJ previous = SelectObject(source, resources_.banner);
  SetStretchBltMode(dc, COLORONCOLOR);
  // The banner is stretched across the full client width and down to the top of the banner line,
  // whatever the window's size.
  StretchBlt(dc, 0, 0, client.right, bannerLine_.top, source, 0, 0, kBannerWidth, kBannerHeight, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
}

void WizardWindow::PaintEtchedLine(HDC dc, const RECT& line) {
  if (line.right <= line.left) return;  // the control is missing
  // A shadow row with a window-coloured row under it gives the etched look. Because LineTo stops
  // before its end point, each row covers line.left+1 to line.right.
  const int y = line.top + 1;
  Line(dc, line.left + 1, y, line.right + 1, y, GetSysColor(COLOR_BTNSHADOW));
  Line(dc, line.left + 1, y + 1, line.right + 1, y + 1, GetSysColor(COLOR_WINDOW));
}

void WizardWindow::PaintAnimation(HDC dc) {
  const int width = animation_.right - animation_.left;
  const int height = animation_.bottom - animation_.top;
  if (width <= 0 || height <= 0) return;
  // The fill and the icons are drawn into an off-screen bitmap, then copied to the screen in one
  // BitBlt, so they reach the screen together.
  const HDC picture = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  const HGDIOBJ previous = SelectObject(picture, bitmap);
  const RECT whole{0, 0, width, height};
  FillRect(picture, &whole, GetSysColorBrush(COLOR_BTNFACE));
  RECT fixed{0, kFixedIconY, 0, 0};
  // MapDialogRect turns dialog units into pixels: 10 eighths is one and a quarter vertical base
  // units.
  MapDialogRect(Window(), &fixed);
  // Icon 0 is the fixed icon, drawn in every frame.
  if (icons_[0]) DrawIcon(picture, 0, fixed.top, icons_[0]);
  // Frames 24 and 25 draw only the fixed icon before the cycle starts over.
  if (frame_ <= kLastMovingFrame && icons_[static_cast<std::size_t>(frame_)]) {
    const FramePosition position = AnimationFramePosition(frame_);
    // The quarters and eighths go straight into left and top, which MapDialogRect scales by the
    // horizontal and vertical base units.
    RECT at{position.xQuarters, position.yEighths, 0, 0};
    MapDialogRect(Window(), &at);
    DrawIcon(picture, at.left, at.top, icons_[static_cast<std::size_t>(frame_)]);
  }
  BitBlt(dc, animation_.left, animation_.top, width, height, picture, 0, 0, SRCCOPY);
  SelectObject(picture, previous);
  DeleteObject(bitmap);
  DeleteDC(picture);
}

void WizardWindow::PaintProgressBar(HDC dc) {
  const ProgressCount& count = progress_.BarCount();
  const Box bar{bar_.left, bar_.top, bar_.right, bar_.bottom};
  const HBRUSH navy = CreateSolidBrush(kNavy);
  // The segments come from the bar's own rectangle and the count's done and total.
  for (const Box& segment : ProgressSegments(bar, count.done, count.total)) {
    const RECT area{segment.left, segment.top, segment.right, segment.bottom};
    FillRect(dc, &area, navy);
  }
  DeleteObject(navy);
  // A sunken frame one pixel outside the bar.
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_WINDOW);
  // The top and left edges are in the shadow colour, and the bottom and right edges in the window
  // colour, so the bar looks sunken. The end points are one pixel beyond the bar, since LineTo
  // leaves out its end point.
  Line(dc, bar_.left - 1, bar_.top - 1, bar_.right + 1, bar_.top - 1, shadow);
  Line(dc, bar_.left - 1, bar_.top - 1, bar_.left - 1, bar_.bottom + 1, shadow);
  Line(dc, bar_.left - 1, bar_.bottom, bar_.right + 1, bar_.bottom, light);
  Line(dc, bar_.right, bar_.top - 1, bar_.right, bar_.bottom + 1, light);
}

}  // namespace dellwyn
