// Facts of the running system that reading a log and removing an installation depend on.
#pragma once

namespace dellwyn {

// Values of PlatformFacts::family.
constexpr int kNtFamily = 1;
constexpr int kOtherWindows = 2;  // Windows 95, 98 and Me

struct PlatformFacts {
  int family = kNtFamily;
  bool newShell = true;  // the shell of Windows 95 and NT 4 or later
};

}  // namespace dellwyn
