#include "engine/system/platform_win32.h"

#include <windows.h>

namespace dellwyn {

PlatformFacts ThisPlatform() {
  // Should the call ever fail, the zeroed identifier counts as "not NT".
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExA(&version);
  return PlatformFacts{version.dwPlatformId == VER_PLATFORM_WIN32_NT ? kNtFamily : kOtherWindows,
                       version.dwMajorVersion > 3};
}

}  // namespace dellwyn
