/*
 * Shows a bitmap loaded from the program's resources in a control of its own window class that
 * paints itself: first the parent's background, then the bitmap stretched to the client area or at
 * its natural size. The control owns the bitmap and deletes it with itself. DrawOnPicture changes
 * the bitmap in memory and repaints, and mouse button releases go to OnMouseUp.
 */
#include "image.h"

#include <windowsx.h>

namespace forms {
Image::Image(Window& parent, std::string name, const Bounds& bounds, const char* bitmapResource, ImageFit fit)
    : Control(parent, std::move(name), bounds, {PlainWindowClass("TImage"), ""}), fit_(fit) {
  // A failed load leaves bitmap_ null; then only the parent's background is painted and
  // PictureSize is 0 by 0.
  bitmap_ = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), bitmapResource, IMAGE_BITMAP, 0, 0, 0));
  if (fit_ == ImageFit::AutoSize && bitmap_) {
    const SIZE size = PictureSize();
    // AutoSize keeps the given position but replaces width and height with the bitmap's.
    SetBounds(Bounds{bounds.left, bounds.top, size.cx, size.cy});
  }
}

Image::~Image() {
  if (bitmap_) DeleteObject(bitmap_);
}

SIZE Image::PictureSize() const {
  BITMAP info = {};
  if (bitmap_) GetObjectA(bitmap_, sizeof info, &info);
  return SIZE{info.bmWidth, info.bmHeight};
}

void Image::DrawOnPicture(const std::function<void(HDC)>& draw) {
  if (!bitmap_) return;
  HDC screen = GetDC(Handle());
  HDC picture = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(picture, bitmap_);
  draw(picture);
  SelectObject(picture, old);
  DeleteDC(picture);
  ReleaseDC(Handle(), screen);
  // FALSE skips erasing, since WM_PAINT fills the whole client area itself.
  InvalidateRect(Handle(), nullptr, FALSE);
}

COLORREF Image::PictureColor(int x, int y) const {
  if (!bitmap_) return CLR_INVALID;
  // A memory DC with no reference is enough to read the bitmap; a point outside it yields
  // CLR_INVALID.
  HDC picture = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(picture, bitmap_);
  const COLORREF color = GetPixel(picture, x, y);
  SelectObject(picture, old);
  DeleteDC(picture);
  return color;
}

bool Image::HandleMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP) {
    // Without a handler the release gets default handling.
    if (!OnMouseUp) return false;
    const MouseButton button = message == WM_LBUTTONUP   ? MouseButton::Left
                               : message == WM_RBUTTONUP ? MouseButton::Right
                                                         : MouseButton::Middle;
    Fire([&] { OnMouseUp(button, CurrentShiftState(), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); });
    result = 0;
    return true;
  }
  if (message == WM_ERASEBKGND) {
    // Erasing is reported as done so the picture is not first wiped with a background colour.
    result = 1;
    return true;
  }
  if (message != WM_PAINT) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Handle(), &paint);
  RECT client;
  GetClientRect(Handle(), &client);
  FillRect(dc, &client, Parent().BackgroundBrush());
  if (bitmap_) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap_);
    const SIZE size = PictureSize();
    if (fit_ == ImageFit::Stretch) {
      // HALFTONE averages pixels, which keeps shrunk pictures smoother than the default mode.
      SetStretchBltMode(dc, HALFTONE);
      StretchBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, size.cx, size.cy, SRCCOPY);
    } else {
      BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    }
    SelectObject(source, old);
    DeleteDC(source);
  }
  EndPaint(Handle(), &paint);
  result = 0;
  return true;
}

}  // namespace forms
