/*
 * Decides whether an elevated run may act on its log. It judges the file, lets DecideOnLog choose
 * among going on, refusing and asking, and shows a Yes/No box when asked. Each outcome becomes one
 * line of the action log.
 */
#include "log_trust_check_win32.h"

#include <windows.h>

#include "log_trust_win32.h"
#include "message_ids.h"

namespace dellwyn {
namespace {

// Asks whether to go on; No is the default button.
bool UserGoesOn(DellwynRun& run, const std::string& logPath, const LogTrust& trust) {
  const UninstallerWindows& windows = run.windows;
  HWND owner = windows.loading.Window();
  const HWND main = windows.main.Handle();
  // The loading window owns the box when it exists, else the main window if it is visible, else no
  // window.
  if (!owner && main && IsWindowVisible(main)) owner = main;
  const int answer = MessageBoxA(owner, UntrustedLogQuestion(logPath, trust).c_str(),
                                 run.settings.MessageText(kUninstallCaption, 256).c_str(),
                                 MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_SETFOREGROUND);
  return answer == IDYES;
}

}  // namespace

bool GoOnWithLog(DellwynRun& run, const std::string& logPath) {
  const RunSwitches& switches = run.state.switches;
  ActionLog& actionLog = run.actionLog;
  // Only an elevated run checks the log; any other run goes on at once.
  if (!ProcessIsElevated()) {
    actionLog.NoteRun("trust: the run is not elevated, so the log is not checked");
    return true;
  }
  const LogTrust trust = JudgeLogFile(logPath);
  const std::string verdict = "trust: " + TrustVerdictText(trust);
  switch (DecideOnLog(true, trust, switches.TrustLog, switches.SilentMode)) {
    case TrustStep::kGoOn:
      // A trusted log is noted with its bare verdict; an untrusted one that still goes on is put
      // down to /T.
      actionLog.NoteRun(trust.trusted() ? verdict : verdict + "; going on as /T asks");
      return true;
    case TrustStep::kRefuse:
      actionLog.NoteRun(verdict + ": nothing was done (exit code 1625; /T goes on with this log)");
      return false;
    case TrustStep::kAsk:
      if (UserGoesOn(run, logPath, trust)) {
        actionLog.NoteRun(verdict + "; the user chose to go on");
        return true;
      }
      actionLog.NoteRun(verdict + "; the user chose not to go on: nothing was done");
      return false;
  }
  // Reached only for a value outside the three cases, which counts as a refusal.
  return false;
}

}  // namespace dellwyn
