#include "startup_win32.h"

#include <commdlg.h>

#include "action_log_win32.h"
#include "background_window_win32.h"
#include "command_line.h"
#include "exit_code.h"
#include "file_machine_win32.h"
#include "launcher_win32.h"
#include "loading_window_win32.h"
#include "log_machine_win32.h"
#include "log_trust_check_win32.h"
#include "log_reader.h"
#include "log_reader_ui_win32.h"
#include "message_ids.h"
#include "messages_win32.h"
#include "path_helpers_win32.h"
#include "run_end_win32.h"
#include "run_progress.h"
#include "run_sequence_win32.h"
#include "run_state.h"
#include "run_state_win32.h"
#include "system_library_win32.h"
#include "temp_copy_win32.h"
#include "windows_win32.h"
#include "wizard_pages.h"
#include "wizard_win32.h"

namespace dellwyn {
namespace {

// The program's directory in short form, with its backslash.
std::string ProgramDirectory() {
  const std::string self = NormalizedPath(Run().SelfPath, kShortForm);
  const std::size_t lastBackslash = self.rfind('\\');
  return lastBackslash == std::string::npos ? std::string() : self.substr(0, lastBackslash + 1);
}

void TakeSwitches(const CommandLine& line) {
  RunState& state = Run();
  state.AutomaticRun = line.automaticRun;
  state.SilentMode = line.silentMode;
  state.RollbackRequested = line.rollbackRequested;
  state.ConfirmOnly = line.confirmOnly;
  state.LaunchIconNumber = line.launchIconNumber;
  state.TempCopyMode = line.tempCopyMode;
  state.RebootNeeded = line.rebootRequested;
  state.NoRestart = line.noRestart;
  state.TrustLog = line.trustLog;
  state.WindowCaption = line.windowCaption;
}

// The log the user picks in the system's file-open dialog; empty when the user cancels.
std::string AskForLog() {
  CloseLoadingWindow();
  // The filter is the text, a zero, the pattern and two zeros.
  std::string filter = MessageText(kInstallationLogsText, 256);
  filter += '\0';
  filter += "install.log";
  filter += '\0';
  filter += '\0';
  char file[MAX_PATH] = "INSTALL.LOG";
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Windows().main;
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

void ChooseMethod() {
  RunState& state = Run();
  if (state.AutomaticRun) {
    state.RemovalMethod = UninstallMethod::kAutomatic;
    state.WizardPage = kFinalPage;
  }
  if (state.ConfirmOnly) {
    state.WizardPage = kFinalPage;
    state.RemovalMethod = state.LaunchIconNumber != 0 ? UninstallMethod::kRepair : UninstallMethod::kAutomatic;
  }
}

// Dispatches messages, the wizard's keys through the wizard, until the user has finished
// or cancelled; sleeps while no message waits.
void WaitForWizard(HWND wizard) {
  const RunState& state = Run();
  while (!state.WizardDone && !state.CancelRequested) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      if (IsDialogMessageA(wizard, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (state.WizardDone || state.CancelRequested) break;
    WaitMessage();
  }
}

struct Start {
  HINSTANCE instance = nullptr;
  CommandLine line;
  WizardResources resources;
  TempCopy tempCopy;
  RunEnd end;
};

// The normal run, from finding the log to the wizard's last page; returns the exit code.
int NormalRun(Start& start) {
  RunState& state = Run();
  std::string logPath = start.line.logPath;
  // A silent run shows no window, the file-open dialog included: without a log it fails.
  if (logPath.empty() && !state.SilentMode) logPath = AskForLog();
  if (!logPath.empty() && logPath.find('\\') == std::string::npos) logPath = CurrentDirectoryPath(logPath);
  if (logPath.empty()) {
    // Without /S the user closed the file-open dialog: a cancel.
    state.RunFailed = state.SilentMode;
    NoteRun("log: none chosen: nothing was done");
    const int exitCode = FinishRun(start.end);
    return state.SilentMode ? exitCode : kExitCancelled;
  }

  // Before a line of the log is read: an elevated run takes orders only from a log that only
  // administrators can change.
  if (!GoOnWithLog(logPath)) {
    state.LogNotTrusted = true;
    return FinishRun(start.end);
  }

  // A run stopped after it had deleted the log leaves only its progress record and the
  // folders that held the log: the same command finishes them.
  if (GetFileAttributesA(logPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Win32FileMachine files;
    if (FinishAfterLogDeleted(files, FullPath(logPath), RunJournal())) {
      NoteRun("log: " + logPath + " was deleted by an interrupted run, which is now finished");
      return FinishRun(start.end);
    }
  }

  InstallLog log;
  Win32LogMachine machine;
  WindowReaderUi readerUi(Windows().main, Windows().loading);
  const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ReadingSettings reading;
  reading.platform = {state.PlatformFamily, state.NewShell};
  reading.captionGiven = state.WindowCaption.has_value();
  const int read = ReadInstallLog(logPath, start.end.appDir, log, machine, readerUi, reading);
  SetCursor(previous);
  if (read != 0) {
    state.RunFailed = true;
    NoteRun("log: " + logPath + " was not read: nothing was done");
    return FinishRun(start.end);
  }
  start.end.log = &log;
  NoteRun("log: " + logPath + ": \"" + log.title + "\", " + std::to_string(log.installCount) +
          (log.installCount == 1 ? " installation" : " installations"));

  ChooseMethod();
  ItemDlg wizard(log, start.resources);
  if (!state.SilentMode) {
    if (state.LaunchIconNumber == 0) CloseLoadingWindow();
    EnableWindow(Windows().main, FALSE);
    const HWND owner = IsWindowVisible(Windows().main) ? Windows().main : nullptr;
    Windows().wizard = wizard.CreateModeless(owner);
    if (Windows().wizard && !state.AutomaticRun) WaitForWizard(Windows().wizard);
  }
  CarryOutChoice(log, logPath, wizard);
  return FinishRun(start.end);
}

// The run ends before anything was read or changed.
int StartFailed(const std::string& reason) {
  NoteRun("start: " + reason + " (" + LastFailureReason() + "): nothing was done");
  return kExitFailed;
}

}  // namespace

// The action log's last line, whichever way the run ends.
struct ActionLogEnd {
  ~ActionLogEnd() { EndActionLog(); }
};

int DellwynMain(HINSTANCE instance, const std::string& commandText) {
  // Before any library is loaded: nothing this elevated process loads by name may come from
  // the program's folder, the current directory or the PATH.
  const LibrarySearchLimit librarySearch = LimitLibrarySearchToSystem();
  InitRunState();
  const ActionLogEnd actionLogEnd;
  RunState& state = Run();
  Start start;
  start.instance = instance;
  start.resources.hollowBrush = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  start.line = ParseCommandLine(commandText, ProgramDirectory(), [](const std::string& path) { return FileExists(path); });
  TakeSwitches(start.line);
  // Only a run that can show the wizard needs its banner. Loading a bitmap sets up the
  // display for the process, which a silent run does not need before its first window.
  if (!state.SilentMode) start.resources.banner = LoadBitmapA(instance, MAKEINTRESOURCEA(kBannerBitmapId));
  start.end.banner = start.resources.banner;
  if (start.line.actionLogPath) {
    // An administrator who asked for a record gets one or no change at all.
    if (!StartActionLog(*start.line.actionLogPath)) {
      if (!state.SilentMode) ShowActionLogFailure(*start.line.actionLogPath);
      if (start.resources.banner) DeleteObject(start.resources.banner);
      return kExitActionLogNotOpened;
    }
    NoteRun("start: command line: " + commandText);
    NoteRun(std::string("start: ") + LibrarySearchLimitText(librarySearch));
  }
  if (start.line.makeTempCopy) {
    start.tempCopy.Make();
    start.end.tempCopy = &start.tempCopy;
  }
  if (start.line.logPathQuoted) NormalizePath(start.line.logPath, kShortForm);

  if (state.LaunchIconNumber != 0 &&
      CheckLauncher(start.line.logPath, start.end.launcherKey) != LauncherOutcome::Repair) {
    NoteRun("launcher: nothing to repair");
    if (start.resources.banner) DeleteObject(start.resources.banner);
    return kExitDone;
  }

  const BackgroundSettings background = ReadBackgroundSettings();
  // Nor may the system show one of its own boxes (a drive not ready) in a silent run.
  SetErrorMode(SEM_NOOPENFILEERRORBOX | (state.SilentMode ? SEM_FAILCRITICALERRORS : 0));
  if (!RegisterMainWindowClass(instance)) return StartFailed("the main window class could not be registered");
  const bool plainRun = !state.SilentMode && !state.TempCopyMode && state.LaunchIconNumber == 0;
  ProgressDlg loading;
  if (plainRun) Windows().loading = loading.CreateModeless(nullptr);
  Windows().main = CreateMainWindow(instance, background.colours, plainRun && !background.noBackground);
  if (!Windows().main) return StartFailed("the main window could not be made");

  start.resources.caption = MessageText(kUninstallCaption, 256);
  start.resources.cancelQuestion = MessageText(kCancelQuestionText, 256);
  if (state.WindowCaption) SetWindowTextA(Windows().main, state.WindowCaption->c_str());
  ReadProgramFilesParent();

  if (state.TempCopyMode && !start.line.logPath.empty()) {
    RunTempCopy(start.line.logPath);
    DestroyWindow(Windows().main);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    Windows().main = nullptr;
    if (start.resources.banner) DeleteObject(start.resources.banner);
    if (state.RebootNeeded) ExitWindowsEx(EWX_REBOOT, 0);
    return kExitDone;
  }
  return NormalRun(start);
}

}  // namespace dellwyn
