/*
 * Decides, only for an elevated run, whether to go on with a log and later with what the chosen
 * method would use. GoOnWithLog judges the log file itself. GoOnWithPlan judges each program,
 * library and backup in the plan and stops at the first untrusted one. Both pass that judgement to
 * DecideAndNote, where DecideOnLog chooses between going on, refusing and asking. When it asks,
 * UserGoesOn shows a Yes/No box, and the outcome goes into the action log. A run that is not
 * elevated is let through without a check.
 */
#include "wizard/trust/log_trust_check_win32.h"

#include <windows.h>

#include "engine/files/file_machine_win32.h"
#include "engine/trust/log_trust_win32.h"
#include "text/message_ids.h"
#include "engine/trust/plan_trust_win32.h"
#include "wizard/startup/core/run_state.h"
#include "engine/system/system_lead_bytes_win32.h"

namespace dellwyn {
namespace {

// Asks whether to go on; No is the default button.
bool UserGoesOn(DellwynRun& run, const std::string& question) {
  // The box is owned by the loading window when it exists, or else by the main window or the
  // wizard when either is visible, so it appears in front of what the user sees; with none of
  // these it has no owner.
  const UninstallerWindows& windows = run.windows;
  HWND owner = windows.loading.Window();
  const HWND main = windows.main.Handle();
  if (!owner && main && IsWindowVisible(main)) owner = main;
  if (!owner && windows.wizard && IsWindowVisible(windows.wizard)) owner = windows.wizard;
  const int answer = MessageBoxA(owner, question.c_str(), run.settings.MessageText(kUninstallCaption, 256).c_str(),
                                 MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_SETFOREGROUND);
  return answer == IDYES;
}

// What an elevated run does with something it does not trust (or does trust): goes on, asks, or
// refuses, as the switches say, and notes it in the action log after `verdict`.
bool DecideAndNote(DellwynRun& run, const LogTrust& trust, const std::string& verdict, const std::string& question) {
  const RunSwitches& switches = run.state.switches;
  ActionLog& actionLog = run.actionLog;
  // The first argument marks the run as elevated, which both callers have already checked before
  // they get here.
  switch (DecideOnLog(true, trust, switches.trustLog, run.state.choices.silent)) {
    case TrustStep::kGoOn:
      actionLog.NoteRun(trust.trusted() ? verdict : verdict + "; going on as /T asks");
      return true;
    case TrustStep::kRefuse:
      actionLog.NoteRun(verdict + ": nothing was done (exit code 1625; /T goes on with this log)");
      return false;
    case TrustStep::kAsk:
      if (UserGoesOn(run, question)) {
        actionLog.NoteRun(verdict + "; the user chose to go on");
        return true;
      }
      actionLog.NoteRun(verdict + "; the user chose not to go on: nothing was done");
      return false;
  }
  // Reached only by a step outside the three cases above, and such a step refuses.
  return false;
}

}  // namespace

bool GoOnWithLog(DellwynRun& run, const std::string& logPath) {
  if (!ProcessIsElevated()) {
    run.actionLog.NoteRun("trust: the run is not elevated, so the log is not checked");
    return true;
  }
  const LogTrust trust = JudgeLogFile(logPath);
  return DecideAndNote(run, trust, "trust: " + TrustVerdictText(trust), UntrustedLogQuestion(logPath, trust));
}

bool GoOnWithPlan(DellwynRun& run, bool repair) {
  if (!ProcessIsElevated()) return true;
  // A copy, so that treating this check as a repair leaves the run's own choices unchanged.
  RunChoices choices = run.state.choices;
  if (repair) choices.method = UninstallMethod::kRepair;
  Win32FileMachine files;
  const std::vector<JudgedObject> judged = JudgePlanObjects(
      PlanObjectsOf(run.log, choices, run.state.facts.platform.newShell, files, SystemLeadBytes()));
  const JudgedObject* untrusted = FirstUntrusted(judged);
  if (!untrusted) {
    // A plan with no objects passes without any note.
    if (!judged.empty()) {
      run.actionLog.NoteRun("trust: only administrators can change the " + std::to_string(judged.size()) +
                            (judged.size() == 1 ? " program, library or backup" : " programs, libraries and backups") +
                            " the uninstall uses and the folders above them");
    }
    return true;
  }
  return DecideAndNote(run, untrusted->trust, "trust: not trusted: " + UntrustedObjectReason(*untrusted),
                       UntrustedObjectQuestion(*untrusted));
}

}  // namespace dellwyn
