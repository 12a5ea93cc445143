// Saves what a window's client area shows on the screen as a 24-bit BMP file, for people
// to look at.
#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

bool SaveWindowPicture(HWND window, const std::string& path);

}  // namespace testing_support
