/*
 * Copies what the screen shows under a window's client area into a memory bitmap, reads it back as
 * bottom-up 24-bit pixel rows and writes a BMP file: file header, info header, then the rows.
 */
#include "window_capture.h"

#include <fstream>
#include <vector>

namespace testing_support {

bool SaveWindowPicture(HWND window, const std::string& path) {
  // The client area: without a window manager the frame is not drawn at all.
  RECT rect;
  if (!GetClientRect(window, &rect)) return false;
  // A RECT is two POINTs, so both corners are turned into screen coordinates, which BitBlt needs
  // because it copies from the whole-screen DC.
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // The bitmap is put back out of the memory DC first, because GetDIBits needs a bitmap that no DC
  // has selected.
  SelectObject(memory, old);

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Each row is padded to a multiple of 4 bytes, e.g. width 5 gives 15 bytes, and (15 + 3) & ~3
  // makes 16.
  const int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  const int rows = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                             reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // GetDIBits returns the number of rows it copied; anything short of the full height fails, after
  // the GDI objects are already freed.
  if (rows != height) return false;

  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  // False if opening the file or any write failed.
  return static_cast<bool>(out);
}

}  // namespace testing_support
