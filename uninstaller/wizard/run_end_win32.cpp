#include "run_end_win32.h"

#include "action_journal.h"
#include "action_log_win32.h"
#include "dialog_win32.h"
#include "exit_code.h"
#include "launcher_win32.h"
#include "loading_window_win32.h"
#include "message_ids.h"
#include "messages_win32.h"
#include "restart_program_win32.h"
#include "run_end_rules.h"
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
  if (!RestartDue(state) || state.SilentMode) return;
  const int answer = MessageBoxA(Windows().wizard, MessageText(kRebootText).c_str(),
                                 MessageText(kUninstallCaption, 256).c_str(), MB_OKCANCEL);
  if (answer == IDCANCEL) state.RebootNeeded = false;
}

// The restart decision, for the action log; `needed`: the run needed a restart before it was
// asked about.
void NoteRestartDecision(bool needed) {
  const RunState& state = Run();
  if (!needed && state.WorkAwaitsRestart) {
    NoteRun("restart: not asked for; what was scheduled for the next start of Windows waits for it");
  } else if (!needed) {
    NoteRun("restart: not needed");
  } else if (state.NoRestart) {
    NoteRun("restart: needed, not done (/N): a restart is pending");
  } else if (!state.RebootNeeded) {
    NoteRun("restart: needed, but the user chose not to restart now: a restart is pending");
  } else {
    NoteRun("restart: Windows restarts now");
  }
}

void DestroyWizard() {
  if (Run().SilentMode || !Windows().wizard) return;
  DestroyWindow(Windows().wizard);
  Windows().wizard = nullptr;
}

void CloseWindowsAndDrainMessages() {
  UninstallerWindows& windows = Windows();
  if (windows.wizard && IsWindow(windows.wizard)) DestroyWindow(windows.wizard);
  windows.wizard = nullptr;
  CloseLoadingWindow();
  if (windows.main && IsWindow(windows.main)) {
    DestroyWindow(windows.main);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  windows.main = nullptr;
}

void AnnounceWindowsDirectory() {
  if (!ShellTakesNotices()) return;
  NotifyShell(kShellDirectoryUpdated, kShellPathAnsi | kShellFlushNoWait, WindowsDirectory());
}

void CleanUp(const RunEnd& end) {
  AnnounceWindowsDirectory();
  if (end.banner) DeleteObject(end.banner);
}

// On the NT family the restart is left to the restart program, written out now while the
// program's resources are still at hand and started last, and only when it was written whole.
void WriteRestartProgramWhenDue(RestartProgram& restartProgram) {
  if (!RestartDue(Run()) || Run().PlatformFamily != kNtFamily) return;
  if (!restartProgram.Write()) {
    NoteRun("restart: the restart program could not be written whole to " + RestartProgramPath() + " (" +
            LastFailureReason() + "): nothing is started, a restart is pending");
  }
}

// Deletes what the uninstaller leaves behind, or has the temporary copy do it once this
// process has ended. True when the temporary copy was started and so takes over.
bool DeleteOwnFiles(const RunEnd& end) {
  const RunState& state = Run();
  if (!state.TempCopyMade) {
    // A run in place leaves nothing behind but the program, which its caller removes.
    if (SettingsFileToBeDeleted(state)) DeleteFileA(state.SettingsPath.c_str());
    return false;
  }
  if (!end.tempCopy) return false;
  if (state.OwnFileDeleted && !state.CancelRequested) return end.tempCopy->Start(end.appDir);
  end.tempCopy->Delete();
  return false;
}

// On the NT family the restart program restarts Windows. On the other family a run with a
// temporary copy restarts Windows itself, unless the copy was started: it restarts Windows
// when it has done its work. True when a restart was set going.
bool RestartWindowsWhenDue(RestartProgram& restartProgram, bool tempCopyTookOver) {
  const RunState& state = Run();
  if (!RestartDue(state)) return false;
  if (state.PlatformFamily == kNtFamily) {
    if (restartProgram.Start()) return true;
    NoteRun("restart: the restart program was not started: a restart is pending");
    return false;
  }
  if (!state.TempCopyMade) return false;
  if (tempCopyTookOver) return true;
  if (ExitWindowsEx(EWX_REBOOT, 0)) return true;
  NoteRun("restart: Windows refused to restart (" + LastFailureReason() + "): a restart is pending");
  return false;
}

// The status report's fate, for the action log.
void NoteStatusReport(const InstallLog& log, StatusReportOutcome outcome) {
  switch (outcome) {
    case StatusReportOutcome::NotWanted:
      return;
    case StatusReportOutcome::Refused:
      NotePhase("status report");
      NoteAction("write status report", log.mifName, ActionOutcome::kFailed,
                 "refused: the name is not a bare file name ending in .MIF, so no report was written");
      return;
    case StatusReportOutcome::ByLibrary:
      NoteRun("status report: " + log.mifName + " handed to the management system's library");
      return;
    case StatusReportOutcome::FileWritten:
      NoteRun("status report: " + log.mifName + " written to the Windows directory");
      return;
    case StatusReportOutcome::NotWritten:
      NoteRun("status report: " + log.mifName + " could not be written to the Windows directory");
      return;
  }
}

}  // namespace

int FinishRun(const RunEnd& end) {
  const bool restartNeeded = Run().RebootNeeded;
  // A status report refused for its name changes nothing of what the run did.
  const bool failed = Run().RunFailed;
  AskAboutRestart();
  if (end.log || restartNeeded || Run().WorkAwaitsRestart) NoteRestartDecision(restartNeeded);
  DestroyWizard();
  if (end.log && StatusReportDue(Run(), end.log->repairPossible)) {
    NoteStatusReport(*end.log, WriteStatusReport(*end.log));
  }
  CloseWindowsAndDrainMessages();
  CleanUp(end);
  RestartProgram restartProgram;
  WriteRestartProgramWhenDue(restartProgram);
  DeleteDialogFonts();
  const bool tempCopyTookOver = DeleteOwnFiles(end);
  RunOutcome outcome;
  outcome.failed = failed;
  outcome.logNotTrusted = Run().LogNotTrusted;
  outcome.cancelled = Run().CancelRequested;
  outcome.restartNeeded = restartNeeded || Run().WorkAwaitsRestart;
  outcome.restartStarted = RestartWindowsWhenDue(restartProgram, tempCopyTookOver);
  if (end.launcherKey) {
    LaunchApplication(end.launcherKey);
    RegCloseKey(end.launcherKey);
  }
  const int exitCode = ExitCodeOf(outcome);
  NoteRun("exit code: " + std::to_string(exitCode));
  return exitCode;
}

}  // namespace dellwyn
