/*
 * Hands out one shared UninstallerWindows, created on the first call.
 */
#include "windows_win32.h"

namespace dellwyn {

UninstallerWindows& Windows() {
  static UninstallerWindows windows;
  return windows;
}

}  // namespace dellwyn
