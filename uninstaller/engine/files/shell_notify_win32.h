// Telling the shell that something on disk changed, through its "SHChangeNotify" (nothing when
// the shell has none).
#pragma once

#include <string>

namespace dellwyn {

// The shell's event numbers and flags used here.
constexpr long kShellDirectoryRemoved = 0x00000010;  // SHCNE_RMDIR
constexpr long kShellDirectoryUpdated = 0x00001000;  // SHCNE_UPDATEDIR
constexpr unsigned kShellPathAnsi = 0x0001;          // SHCNF_PATHA
constexpr unsigned kShellFlushNoWait = 0x2000;       // SHCNF_FLUSHNOWAIT

// Whether the shell has "SHChangeNotify"; the first call looks it up.
bool ShellTakesNotices();

void NotifyShell(long event, unsigned flags, const std::string& path);

}  // namespace dellwyn
