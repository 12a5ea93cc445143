// What a window shows from outside: its class and its text.
#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

inline std::string WindowClassName(HWND window) {
  char name[128] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

inline std::string WindowText(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

}  // namespace testing_support
