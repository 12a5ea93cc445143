#include "image.h"

namespace forms {
Image::Image(Window& parent, std::string name, const Bounds& bounds, const char* bitmapResource, bool stretch)
    : Control(parent, std::move(name), bounds, {PlainWindowClass("TImage"), ""}), stretch_(stretch) {
  bitmap_ = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), bitmapResource, IMAGE_BITMAP, 0, 0, 0));
  if (!stretch_ && bitmap_) {
    const SIZE size = PictureSize();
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

bool Image::HandleMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message == WM_ERASEBKGND) {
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
    if (stretch_) {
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
