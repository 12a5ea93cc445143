#include "wizard/progress/run_sequence_win32.h"

#include <windows.h>
#include <shlwapi.h>

#include <string>

#include "engine/components/database_engine_win32.h"
#include "engine/components/dde_client_win32.h"
#include "engine/files/file_machine_win32.h"
#include "engine/ini_files/ini_machine_win32.h"
#include "engine/run/core/journaling_machines.h"
#include "wizard/trust/log_trust_check_win32.h"
#include "engine/trust/log_trust_win32.h"
#include "engine/system/path_helpers_win32.h"
#include "engine/programs/process_win32.h"
#include "wizard/progress/progress_win32.h"
#include "engine/registry/registry_machine_win32.h"
#include "engine/repair/core/repair_driver.h"
#include "engine/repair/repair_machine_win32.h"
#include "wizard/run_end/restore_point_win32.h"
#include "wizard/run_end/core/run_end_rules.h"
#include "engine/components/self_registration_win32.h"
#include "engine/components/services_win32.h"
#include "engine/ini_files/system_ini_machine_win32.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "wizard/progress/uninstall_host_win32.h"
#include "wizard/questions/wizard_questions_win32.h"

namespace dellwyn {
namespace {

// Leaves every directory the removal may take: the current directory becomes the root of
// its drive (or of its network share).
void LeaveDirectoriesBeingRemoved() {
  std::string root = CurrentDirectory();
  if (root.empty()) return;
  root.push_back('\0');  // PathStripToRoot shortens in place
  if (!PathStripToRootA(root.data())) return;
  SetCurrentDirectoryA(root.c_str());
}

// The removal (or, with `repair`, the repair) of the run's log, read from `logPath`, with the
// machines of the running system.
void CarryOut(DellwynRun& run, const std::string& logPath, WizardWindow& wizard, bool repair) {
  RunState& state = run.state;
  Win32FileMachine files;
  Win32RegistryMachine registry;
  Win32IniMachine ini;
  Win32SystemIniMachine systemIni;
  PageProgressView progress(run.progress);
  Win32SelfRegistrationMachine selfRegistration(progress);
  Win32ServiceMachine services(progress);
  Win32DatabaseEngineMachine databaseEngine;
  Win32DdeClient dde(progress);
  WizardQuestions questions(run.Dialogs(), run.windows, state.results,
                            repair ? QuestionsServe::kRepair : QuestionsServe::kUninstall);
  Win32UninstallHost host(wizard, run.progress, state.results, run.settings);
  Win32Processes processes(progress);
  UninstallMachines machines{files,
                             registry,
                             ini,
                             systemIni,
                             selfRegistration,
                             services,
                             databaseEngine,
                             dde,
                             questions,
                             host,
                             processes,
                             SystemLeadBytes(),
                             run.actionLog.Journal()};
  Win32RepairMachine repairMachine;
  // Every change goes through machines that record it: in the action log when there is one,
  // and always in the run's outcome, which a change that failed outright makes a failure.
  JournalingMachines journaling(machines, &repairMachine, run.actionLog.Journal(), LastFailureReason);
  RunSettings settings = SettingsOf(state);
  // An elevated run obeys the progress record beside the log only when it trusts it, as the log.
  SystemRecordJudge recordJudge;
  if (ProcessIsElevated()) settings.recordJudge = &recordJudge;
  const InstallLog& log = run.log;
  if (repair) {
    state.results.RepairMode = true;
    TakeOutcome(state, journaling.WithFailures(RunRepair(log, journaling.Machines(), journaling.Repair(), settings)));
  } else {
    TakeOutcome(state, journaling.WithFailures(RunUninstall(log, logPath, journaling.Machines(), settings)));
    state.choices.rollback = RollbackTaken(settings.choices);
  }
}

// Someone asked for the removal: the user finished the wizard, or the command line asked for
// an automatic or silent run. The wizard's wait also ends when the program is told to quit
// (the background window closed), and a wizard that failed to open never waits at all; the
// choices stored then are only the wizard's defaults.
bool ChoiceAskedFor(const RunState& state, const WizardWindow& wizard) {
  return wizard.Finished() || state.switches.automaticRun || state.choices.silent;
}

std::string MethodText(const RunState& state, bool repair) {
  const RunChoices& choices = state.choices;
  const RunSwitches& switches = state.switches;
  // A repair chosen from the launcher has no method of the wizard's; an uninstall without
  // one is automatic.
  std::string text = repair                                              ? NameOf(UninstallMethod::kRepair)
                     : choices.method == UninstallMethod::kCustom ? NameOf(UninstallMethod::kCustom)
                                                                   : NameOf(UninstallMethod::kAutomatic);
  if (!repair && choices.rollback && choices.method != UninstallMethod::kCustom) {
    text += ", rollback of the latest installation";
  }
  if (choices.silent) text += ", silent";
  if (switches.launchIconNumber != 0) text += ", from the launcher";
  if (switches.noRestart) text += ", never restarting Windows";
  return text;
}

}  // namespace

void CarryOutChoice(DellwynRun& run, WizardWindow& wizard) {
  const RunState& state = run.state;
  bool& cancelRequested = run.state.results.CancelRequested;
  ActionLog& actionLog = run.actionLog;
  const InstallLog& log = run.log;
  if (!cancelRequested && !ChoiceAskedFor(state, wizard)) {
    cancelRequested = true;
    actionLog.NoteRun("the wizard ended without Finish: the run ends as a cancel");
  }
  if (cancelRequested) {
    actionLog.NoteRun("cancelled before anything was done");
    return;
  }
  // The log's full path stays right when the current directory changes.
  const std::string fullLogPath = FullPath(run.logPath);
  LeaveDirectoriesBeingRemoved();
  const bool repair = RepairChosen(state, log.repairPossible);
  actionLog.NoteRun("method: " + MethodText(state, repair));
  // Before the first change: an elevated run uses only programs, libraries and backups that
  // only administrators can change.
  if (!GoOnWithPlan(run, repair)) {
    run.state.results.LogNotTrusted = true;
    return;
  }
  RestorePoint restorePoint;
  if (log.restorePointWanted) restorePoint.Begin(log.title);
  CarryOut(run, fullLogPath, wizard, repair);
  if (cancelRequested) actionLog.NoteRun("cancelled by the user: what was done so far stays done");
  PostMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
  restorePoint.End(cancelRequested);
}

}  // namespace dellwyn
