#include "wizard/run_end/run_end_win32.h"

#include "engine/run/core/action_journal.h"
#include "wizard/run_end/core/exit_code.h"
#include "wizard/startup/launcher_win32.h"
#include "text/message_ids.h"
#include "wizard/run_end/restart_program_win32.h"
#include "wizard/run_end/core/run_end_rules.h"
#include "engine/files/shell_notify_win32.h"
#include "wizard/run_end/status_report_win32.h"
#include "engine/system/system_directories_win32.h"
#include "wizard/temp_copy/temp_copy_win32.h"

namespace dellwyn {
namespace {

void AskAboutRestart(DellwynRun& run) {
  if (!RestartDue(run.state) || run.state.choices.silent) return;
  const int answer = MessageBoxA(run.windows.wizard, run.settings.MessageText(kRebootText).c_str(),
                                 run.settings.MessageText(kUninstallCaption, 256).c_str(), MB_OKCANCEL);
  if (answer == IDCANCEL) run.state.results.RestartRequested = false;
}

// The restart decision, for the action log; `requested`: the run asked for a restart before
// the user was asked about it.
void NoteRestartDecision(DellwynRun& run, bool requested) {
  const RunState& state = run.state;
  ActionLog& actionLog = run.actionLog;
  if (!requested && state.results.WorkAwaitsRestart) {
    actionLog.NoteRun("restart: not asked for; what was scheduled for the next start of Windows waits for it");
  } else if (!requested) {
    actionLog.NoteRun("restart: not needed");
  } else if (state.switches.noRestart) {
    actionLog.NoteRun("restart: needed, not done (/N): a restart is pending");
  } else if (!state.results.RestartRequested) {
    actionLog.NoteRun("restart: needed, but the user chose not to restart now: a restart is pending");
  } else {
    actionLog.NoteRun("restart: Windows restarts now");
  }
}

void DestroyWizard(DellwynRun& run) {
  HWND& wizard = run.windows.wizard;
  if (run.state.choices.silent || !wizard) return;
  DestroyWindow(wizard);
  wizard = nullptr;
}

void CloseWindowsAndDrainMessages(UninstallerWindows& windows) {
  if (windows.wizard && IsWindow(windows.wizard)) DestroyWindow(windows.wizard);
  windows.wizard = nullptr;
  windows.loading.Destroy();
  const HWND main = windows.main.Handle();
  if (main && IsWindow(main)) {
    DestroyWindow(main);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

void AnnounceWindowsDirectory() {
  if (!ShellTakesNotices()) return;
  NotifyShell(kShellDirectoryUpdated, kShellPathAnsi | kShellFlushNoWait, WindowsDirectory());
}

// On the NT family the restart is left to the restart program, written out now while the
// program's resources are still at hand and started last, and only when it was written whole.
void WriteRestartProgramWhenDue(DellwynRun& run, RestartProgram& restartProgram) {
  if (!RestartDue(run.state) || run.state.facts.platform.family != kNtFamily) return;
  if (!restartProgram.Write()) {
    run.actionLog.NoteRun("restart: the restart program could not be written whole to " + RestartProgramPath() +
                          " (" + LastFailureReason() + "): nothing is started, a restart is pending");
  }
}

// Deletes what the uninstaller leaves behind, or has the temporary copy do it once this
// process has ended. True when the temporary copy was started and so takes over.
bool DeleteOwnFiles(const RunState& state, const RunEnd& end) {
  const RunResults& results = state.results;
  if (!results.TempCopyMade) {
    // A run in place leaves nothing behind but the program, which its caller removes.
    if (SettingsFileToBeDeleted(state)) DeleteFileA(state.facts.settingsPath.c_str());
    return false;
  }
  if (!end.tempCopy) return false;
  if (results.OwnFileDeleted && !results.CancelRequested) {
    // On the other family the copy restarts Windows once it has done its work.
    const bool restartAfterwards = RestartDue(state) && state.facts.platform.family != kNtFamily;
    return end.tempCopy->Start(end.appDir, restartAfterwards);
  }
  end.tempCopy->Delete();
  return false;
}

// On the NT family the restart program restarts Windows. On the other family a run with a
// temporary copy restarts Windows itself, unless the copy was started: it restarts Windows
// when it has done its work. True when a restart was set going.
bool RestartWindowsWhenDue(DellwynRun& run, RestartProgram& restartProgram, bool tempCopyTookOver) {
  const RunState& state = run.state;
  if (!RestartDue(state)) return false;
  if (state.facts.platform.family == kNtFamily) {
    if (restartProgram.Start()) return true;
    run.actionLog.NoteRun("restart: the restart program was not started: a restart is pending");
    return false;
  }
  if (!state.results.TempCopyMade) return false;
  if (tempCopyTookOver) return true;
  if (ExitWindowsEx(EWX_REBOOT, 0)) return true;
  run.actionLog.NoteRun("restart: Windows refused to restart (" + LastFailureReason() + "): a restart is pending");
  return false;
}

// The status report's fate, for the action log.
void NoteStatusReport(ActionLog& actionLog, const InstallLog& log, StatusReportOutcome outcome) {
  switch (outcome) {
    case StatusReportOutcome::NotWanted:
      return;
    case StatusReportOutcome::Refused:
      actionLog.NotePhase("status report");
      actionLog.NoteAction("write status report", log.mifName, ActionOutcome::kFailed,
                 "refused: the name is not a bare file name ending in .MIF, so no report was written");
      return;
    case StatusReportOutcome::ByLibrary:
      actionLog.NoteRun("status report: " + log.mifName + " handed to the management system's library");
      return;
    case StatusReportOutcome::FileWritten:
      actionLog.NoteRun("status report: " + log.mifName + " written to the Windows directory");
      return;
    case StatusReportOutcome::NotWritten:
      actionLog.NoteRun("status report: " + log.mifName + " could not be written to the Windows directory");
      return;
  }
}

}  // namespace

int FinishRun(DellwynRun& run, const RunEnd& end) {
  const RunResults& results = run.state.results;
  // As the run's work or its command line asked, before the user is asked about it.
  const bool restartRequested = results.RestartRequested;
  // A status report refused for its name changes nothing of what the run did.
  const bool failed = results.RunFailed;
  AskAboutRestart(run);
  if (end.log || restartRequested || results.WorkAwaitsRestart) NoteRestartDecision(run, restartRequested);
  DestroyWizard(run);
  // A run whose action log lost a line makes no further change, a report file included.
  if (end.log && StatusReportDue(run.state, end.log->repairPossible) && !run.actionLog.Broken()) {
    NoteStatusReport(run.actionLog, *end.log, WriteStatusReport(*end.log, run.state, run.settings));
  }
  CloseWindowsAndDrainMessages(run.windows);
  AnnounceWindowsDirectory();
  RestartProgram restartProgram;
  WriteRestartProgramWhenDue(run, restartProgram);
  run.fonts.Delete();
  const bool tempCopyTookOver = DeleteOwnFiles(run.state, end);
  RunOutcome outcome;
  outcome.failed = failed;
  outcome.logNotTrusted = results.LogNotTrusted;
  outcome.anotherRunActive = results.AnotherRunActive;
  outcome.cancelled = results.CancelRequested;
  outcome.restartPending = restartRequested || results.WorkAwaitsRestart;
  outcome.restartStarted = RestartWindowsWhenDue(run, restartProgram, tempCopyTookOver);
  if (end.launcherKey) {
    LaunchApplication(end.launcherKey, run.state.switches.launchIconNumber);
    RegCloseKey(end.launcherKey);
  }
  const int exitCode = ExitCodeOf(outcome);
  run.actionLog.NoteRun("exit code: " + std::to_string(exitCode));
  if (run.actionLog.Broken()) ReportBrokenActionLog(run.actionLog, run.state.choices.silent, run.settings);
  return exitCode;
}

}  // namespace dellwyn
