/*
 * FinishRun ends a run in a fixed order. It asks about a restart, closes the wizard, writes the
 * status report when a log is given, and destroys the windows and drains the queue. Then it
 * notifies the shell, frees the banner and fonts, deletes or hands off the uninstaller's own
 * files, and last launches the application for a launcher key.
 */
#include "run_end_win32.h"

#include "dialog_win32.h"
#include "launcher_win32.h"
#include "loading_window_win32.h"
#include "message_ids.h"
#include "messages_win32.h"
#include "run_state.h"
#include "shell_notify_win32.h"
#include "status_report_win32.h"
#include "system_directories_win32.h"
#include "temp_copy_win32.h"
#include "windows_win32.h"

namespace dellwyn {
namespace {

void AskAboutRestart() {
  RunState& state = Run();
  // The question is only asked when a restart is needed and the run is not silent.
  if (!state.RebootNeeded || state.SilentMode) return;
  const int answer = MessageBoxA(Windows().wizard, MessageText(kRebootText).c_str(),
                                 MessageText(kUninstallCaption, 256).c_str(), MB_OKCANCEL);
  // Cancel clears RebootNeeded, so StartTempCopy no longer asks the copy to restart.
  if (answer == IDCANCEL) state.RebootNeeded = false;
}

void CloseWindowsAndDrainMessages() {
  UninstallerWindows& windows = Windows();
  // IsWindow guards against a handle that is already gone.
  if (windows.wizard && IsWindow(windows.wizard)) DestroyWindow(windows.wizard);
  windows.wizard = nullptr;
  CloseLoadingWindow();
  if (windows.main && IsWindow(windows.main)) {
    DestroyWindow(windows.main);
    MSG message;
    // The loop drains messages until GetMessageA returns 0 for WM_QUIT or -1 on an error.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  windows.main = nullptr;
}

void AnnounceWindowsDirectory() {
  if (!Run().ShellNotify) return;
  NotifyShell(kShellDirectoryUpdated, kShellPathAnsi | kShellFlushNoWait, WindowsDirectory());
}

void DeleteOwnFiles(const std::string& appDir) {
  const RunState& state = Run();
  if (!state.TempCopyMade) {
    // A run in place leaves nothing behind but the program, which its caller removes.
    if (!state.CancelRequested) DeleteFileA(state.SettingsPath.c_str());
    return;
  }
  // The copy is only started when the own file was marked deleted and nothing was cancelled.
  // Otherwise the temporary copy is deleted now.
  if (state.OwnFileDeleted && !state.CancelRequested) {
    StartTempCopy(appDir);
  } else if (!state.TempCopyPath.empty()) {
    DeleteFileA(state.TempCopyPath.c_str());
  }
}

}  // namespace

void FinishRun(const RunEnd& end) {
  AskAboutRestart();
  // The wizard goes only after the restart question, which uses it as the owner window.
  if (!Run().SilentMode && Windows().wizard) {
    DestroyWindow(Windows().wizard);
    Windows().wizard = nullptr;
  }
  // The report is written after the wizard is gone but before the main window is destroyed.
  if (end.log) WriteStatusReport(*end.log);
  CloseWindowsAndDrainMessages();
  AnnounceWindowsDirectory();
  if (end.banner) DeleteObject(end.banner);
  DeleteDialogFonts();
  DeleteOwnFiles(end.appDir);
  if (end.launcherKey) {
    LaunchApplication(end.launcherKey);
    // The launcher key is closed only after the launch has used it.
    RegCloseKey(end.launcherKey);
  }
}

}  // namespace dellwyn
