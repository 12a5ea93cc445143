/*
 * Sends a shell change notice for one path through the run state's ShellNotify entry, and does
 * nothing when no entry is set.
 */
#include "shell_notify_win32.h"

#include <windows.h>

#include "run_state.h"

namespace dellwyn {

void NotifyShell(long event, unsigned flags, const std::string& path) {
  using ShellNotify = void(WINAPI*)(long event, unsigned flags, const void* first, const void* second);
  if (const ShellNotifyEntry notify = Run().ShellNotify) {
    reinterpret_cast<ShellNotify>(notify)(event, flags, path.c_str(), nullptr);
  }
}

}  // namespace dellwyn
