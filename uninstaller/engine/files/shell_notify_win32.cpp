#include "engine/files/shell_notify_win32.h"

#include <windows.h>

#include "engine/system/system_library_win32.h"

namespace dellwyn {
namespace {

using ShellNotifyEntry = void(WINAPI*)(LONG event, UINT flags, LPCVOID first, LPCVOID second);

// Looked up once; SHELL32.DLL, once loaded here, stays loaded for the rest of the process.
ShellNotifyEntry ShellNotify() {
  static const ShellNotifyEntry entry = SystemEntry<ShellNotifyEntry>("SHELL32.DLL", "SHChangeNotify");
  return entry;
}

}  // namespace

bool ShellTakesNotices() { return ShellNotify() != nullptr; }

void NotifyShell(long event, unsigned flags, const std::string& path) {
  if (const ShellNotifyEntry notify = ShellNotify()) notify(event, flags, path.c_str(), nullptr);
}

}  // namespace dellwyn
