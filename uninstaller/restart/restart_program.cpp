// The restart program. The uninstaller writes it into the Windows directory and starts it
// when files in use can only go at the next start of Windows. It has itself deleted at that
// start, takes the right to shut the system down, and restarts Windows. It shows nothing.
//
// It is linked without the C runtime (the entry is RestartEntry) so that it stays a few
// kilobytes inside the uninstaller; nothing here may need the runtime.
#include <windows.h>

namespace {

void DeleteSelfAtNextStart() {
  char self[MAX_PATH + 1];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  MoveFileExA(self, nullptr, MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT);
}

// A process may restart Windows only with the shutdown privilege enabled in its token.
void EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES privileges;
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  }
  CloseHandle(token);
}

}  // namespace

extern "C" void WINAPI RestartEntry() {
  DeleteSelfAtNextStart();
  EnableShutdownPrivilege();
  ExitWindowsEx(EWX_REBOOT, 0);
  ExitProcess(0);
}
