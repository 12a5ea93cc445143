#include "wizard/startup/startup_win32.h"

#include <commdlg.h>

#include "wizard/windows/background_window_win32.h"
#include "wizard/startup/core/command_line.h"
#include "wizard/startup/dellwyn_run_win32.h"
#include "wizard/run_end/core/exit_code.h"
#include "engine/files/file_machine_win32.h"
#include "wizard/startup/launcher_win32.h"
#include "wizard/startup/log_machine_win32.h"
#include "wizard/trust/log_trust_check_win32.h"
#include "engine/trust/log_trust_win32.h"
#include "log/core/log_reader.h"
#include "wizard/startup/log_reader_ui_win32.h"
#include "text/message_ids.h"
#include "engine/system/path_helpers_win32.h"
#include "wizard/run_end/run_end_win32.h"
#include "wizard/startup/run_lock_win32.h"
#include "engine/run/core/run_progress.h"
#include "wizard/progress/run_sequence_win32.h"
#include "wizard/startup/run_state_win32.h"
#include "engine/system/system_library_win32.h"
#include "wizard/temp_copy/temp_copy_win32.h"
#include "wizard/startup/wizard_banner_win32.h"
#include "wizard/windows/core/wizard_pages.h"
#include "wizard/windows/wizard_win32.h"

namespace dellwyn {
namespace {

// The program's directory in short form, with its backslash.
std::string ProgramDirectory(const RunFacts& facts) {
  const std::string self = NormalizedPath(facts.selfPath, kShortForm);
  const std::size_t lastBackslash = self.rfind('\\');
  return lastBackslash == std::string::npos ? std::string() : self.substr(0, lastBackslash + 1);
}

// The log the user picks in the system's file-open dialog; empty when the user cancels.
std::string AskForLog(UninstallerWindows& windows, const SettingsFile& settings) {
  windows.loading.Destroy();
  // The filter is the text, a zero, the pattern and two zeros.
  std::string filter = settings.MessageText(kInstallationLogsText, 256);
  filter += '\0';
  filter += "install.log";
  filter += '\0';
  filter += '\0';
  char file[MAX_PATH] = "INSTALL.LOG";
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = windows.main.Handle();
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  using OpenFileDialog = BOOL(WINAPI*)(OPENFILENAMEA*);
  const auto open = SystemEntry<OpenFileDialog>("COMDLG32.DLL", "GetOpenFileNameA");
  return open && open(&dialog) ? std::string(file) : std::string();
}

std::string CurrentDirectoryPath(const std::string& name) {
  std::string path = CurrentDirectory();
  if (path.empty()) return name;
  if (path.back() != '\\') path += '\\';
  return path + name;
}

// The method an automatic or confirm-only run takes without asking, and the wizard's first
// page: the final one when the method is taken so.
int ChooseMethod(RunState& state) {
  const RunSwitches& switches = state.switches;
  UninstallMethod& method = state.choices.method;
  int firstPage = kMethodPage;
  if (switches.automaticRun) {
    method = UninstallMethod::kAutomatic;
    firstPage = kFinalPage;
  }
  if (switches.confirmOnly) {
    firstPage = kFinalPage;
    method = switches.launchIconNumber != 0 ? UninstallMethod::kRepair : UninstallMethod::kAutomatic;
  }
  return firstPage;
}

// Dispatches messages, the wizard's keys through the wizard, until the user has finished
// or cancelled; sleeps while no message waits.
void WaitForWizard(const WizardWindow& wizard, const bool& cancelRequested) {
  const HWND window = wizard.Window();
  while (!wizard.Finished() && !cancelRequested) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      if (IsDialogMessageA(window, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (wizard.Finished() || cancelRequested) break;
    WaitMessage();
  }
}

// What start-up gathers for the wizard and the end of the run. It lives until the run's
// exit code is known, and owns the banner until then: no way out of the run can forget it.
struct Start {
  Start(DellwynRun& run, HINSTANCE instance) : instance(instance), tempCopy(run.state.facts, run.actionLog) {}

  HINSTANCE instance;
  CommandLine line;
  WizardBanner banner;
  WizardResources resources;
  TempCopy tempCopy;
  RunEnd end;
};

// The normal run, from finding the log to the wizard's last page; returns the exit code.
int NormalRun(DellwynRun& run, Start& start) {
  RunState& state = run.state;
  const RunSwitches& switches = state.switches;
  ActionLog& actionLog = run.actionLog;
  std::string logPath = start.line.logPath;
  // A silent run shows no window, the file-open dialog included: without a log it fails.
  if (logPath.empty() && !state.choices.silent) logPath = AskForLog(run.windows, run.settings);
  if (!logPath.empty() && logPath.find('\\') == std::string::npos) logPath = CurrentDirectoryPath(logPath);
  if (logPath.empty()) {
    // Without /S the user closed the file-open dialog: a cancel.
    state.results.RunFailed = state.choices.silent;
    actionLog.NoteRun("log: none chosen: nothing was done");
    const int exitCode = FinishRun(run, start.end);
    return state.choices.silent ? exitCode : kExitCancelled;
  }
  run.logPath = logPath;

  // One run of an installation at a time, from here to the run's end (FinishRun included): a
  // second run changes nothing, and never takes this one's progress record for a stopped run's.
  RunLock runLock;
  if (!TakeRunLock(run, logPath, runLock)) {
    state.results.AnotherRunActive = true;
    return FinishRun(run, start.end);
  }

  // Before a line of the log is read: an elevated run takes orders only from a log that only
  // administrators can change.
  if (!GoOnWithLog(run, logPath)) {
    state.results.LogNotTrusted = true;
    return FinishRun(run, start.end);
  }

  // A run stopped after it had deleted the log leaves only its progress record and the
  // folders that held the log: the same command finishes them.
  if (GetFileAttributesA(logPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Win32FileMachine files;
    SystemRecordJudge recordJudge;
    if (FinishAfterLogDeleted(files, FullPath(logPath), actionLog.Journal(),
                              ProcessIsElevated() ? &recordJudge : nullptr)) {
      actionLog.NoteRun("log: " + logPath + " was deleted by an interrupted run, which is now finished");
      return FinishRun(run, start.end);
    }
  }

  InstallLog& log = run.log;
  Win32LogMachine machine;
  WindowReaderUi readerUi(run.windows.main.Handle(), run.windows.loading.Window(), run.settings, actionLog,
                          state.choices.silent);
  const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ReadingSettings reading;
  reading.platform = state.facts.platform;
  reading.captionGiven = switches.windowCaption.has_value();
  const int read = ReadInstallLog(logPath, start.end.appDir, log, machine, readerUi, reading);
  SetCursor(previous);
  if (read != 0) {
    state.results.RunFailed = true;
    actionLog.NoteRun("log: " + logPath + " was not read: nothing was done");
    return FinishRun(run, start.end);
  }
  start.end.log = &log;
  actionLog.NoteRun("log: " + logPath + ": \"" + log.title + "\", " + std::to_string(log.installCount) +
                    (log.installCount == 1 ? " installation" : " installations"));

  const int firstPage = ChooseMethod(state);
  const HWND main = run.windows.main.Handle();
  start.resources.main = main;
  WizardWindow wizard(log, start.resources, run.Dialogs(), state, run.progress, firstPage);
  if (!state.choices.silent) {
    if (switches.launchIconNumber == 0) run.windows.loading.Destroy();
    EnableWindow(main, FALSE);
    const HWND owner = IsWindowVisible(main) ? main : nullptr;
    run.windows.wizard = wizard.CreateModeless(owner);
    if (run.windows.wizard && !switches.automaticRun) WaitForWizard(wizard, state.results.CancelRequested);
  }
  CarryOutChoice(run, wizard);
  return FinishRun(run, start.end);
}

// The run ends before anything was read or changed.
bool StartFailed(ActionLog& actionLog, const std::string& reason) {
  actionLog.NoteRun("start: " + reason + " (" + LastFailureReason() + "): nothing was done");
  return false;
}

// Reads the command line into the run's state, and loads what the wizard shows when the run
// can show it.
void ReadCommandLine(DellwynRun& run, Start& start, const std::string& commandText) {
  RunState& state = run.state;
  start.line = ParseCommandLine(commandText, ProgramDirectory(state.facts),
                                [](const std::string& path) { return FileExists(path); });
  TakeCommandLine(start.line, state);
  if (!state.choices.silent) start.banner.Load(start.instance);
  start.resources.banner = start.banner.Bitmap();
  start.resources.hollowBrush = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
}

// Opens the action log /L names, if any. An administrator who asked for a record gets one or
// no change at all: false when it cannot be opened.
bool StartActionLog(DellwynRun& run, const std::string& commandText, LibrarySearchLimit librarySearch) {
  const std::optional<std::string>& path = run.state.switches.actionLogPath;
  if (!path) return true;
  ActionLog& actionLog = run.actionLog;
  if (!actionLog.Start(*path)) {
    if (!run.state.choices.silent) ShowActionLogFailure(*path, run.settings);
    return false;
  }
  actionLog.NoteRun("start: command line: " + commandText);
  actionLog.NoteRun(std::string("start: ") + LibrarySearchLimitText(librarySearch));
  return true;
}

// Unless the line runs in place, copies the uninstaller to where it can delete the original
// when the run ends.
void MakeTempCopyWhenDue(DellwynRun& run, Start& start) {
  if (!start.line.makeTempCopy) return;
  RunResults& results = run.state.results;
  results.TempCopyMade = true;
  if (start.tempCopy.Make()) results.TempCopyPath = start.tempCopy.Path();
  start.end.tempCopy = &start.tempCopy;
}

// A run from the launcher goes on only when its user asks for the repair; otherwise the
// launcher has started the application (or nothing) and the run ends here.
bool LauncherRunGoesOn(DellwynRun& run, Start& start) {
  RunSwitches& switches = run.state.switches;
  if (switches.launchIconNumber == 0) return true;
  if (CheckLauncher(start.line.logPath, run.settings, switches, start.end.launcherKey) == LauncherOutcome::Repair) {
    return true;
  }
  run.actionLog.NoteRun("launcher: nothing to repair");
  return false;
}

// Makes the background window, which every run has (shown only in a plain run whose
// settings file asks for a background), and the loading window of a plain run; reads the
// texts the wizard needs. False, noted, when the
// background window cannot be made.
bool OpenWindows(DellwynRun& run, Start& start) {
  const RunState& state = run.state;
  const RunSwitches& switches = state.switches;
  const BackgroundSettings background = ReadBackgroundSettings(run.settings);
  // In a silent run the system may not show one of its own boxes either (a drive not ready).
  SetErrorMode(SEM_NOOPENFILEERRORBOX | (state.choices.silent ? SEM_FAILCRITICALERRORS : 0));
  if (!RegisterMainWindowClass(start.instance)) {
    return StartFailed(run.actionLog, "the main window class could not be registered");
  }
  const bool plainRun = !state.choices.silent && !switches.tempCopyMode && switches.launchIconNumber == 0;
  if (plainRun) run.windows.loading.CreateModeless(nullptr);
  const HWND main =
      run.windows.main.Create(start.instance, background.colours, plainRun && !background.noBackground);
  if (!main) return StartFailed(run.actionLog, "the main window could not be made");

  start.resources.caption = run.settings.MessageText(kUninstallCaption, 256);
  start.resources.cancelQuestion = run.settings.MessageText(kCancelQuestionText, 256);
  if (switches.windowCaption) SetWindowTextA(main, switches.windowCaption->c_str());
  return true;
}

// The temporary copy's own run: deletes the uninstaller it was made for and the folders left
// empty, then restarts Windows when its uninstaller asked it to.
int RunAsTempCopy(DellwynRun& run, const Start& start) {
  RunTempCopy(run.progress, run.state.facts, start.line.logPath);
  DestroyWindow(run.windows.main.Handle());
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  if (run.state.results.RestartRequested) ExitWindowsEx(EWX_REBOOT, 0);
  return kExitDone;
}

}  // namespace

int DellwynMain(HINSTANCE instance, const std::string& commandText) {
  // Before any library is loaded: nothing this elevated process loads by name may come from
  // the program's folder, the current directory or the PATH.
  const LibrarySearchLimit librarySearch = LimitLibrarySearchToSystem();
  // Its action log, when it keeps one, gets its last line whichever way the run ends.
  DellwynRun run(ReadRunFacts());
  Start start(run, instance);
  ReadCommandLine(run, start, commandText);
  if (!StartActionLog(run, commandText, librarySearch)) return kExitActionLogNotOpened;
  MakeTempCopyWhenDue(run, start);
  if (start.line.logPathQuoted) NormalizePath(start.line.logPath, kShortForm);
  if (!LauncherRunGoesOn(run, start)) return kExitDone;
  if (!OpenWindows(run, start)) return kExitFailed;
  ReadProgramFilesParent(run.state.facts);
  if (run.state.switches.tempCopyMode && !start.line.logPath.empty()) return RunAsTempCopy(run, start);
  return NormalRun(run, start);
}

}  // namespace dellwyn
