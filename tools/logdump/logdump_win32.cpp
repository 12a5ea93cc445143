// logdump on Windows: reads a log against the machine it runs on, as the uninstaller would;
// with --plan, says whether an elevated run would trust the log and shows what an uninstall
// (--rollback: a rollback, --repair: a repair) would do on this machine, changing nothing.
#include <iostream>

#include "wizard/startup/log_machine_win32.h"
#include "engine/trust/log_trust_win32.h"
#include "logdump_run.h"
#include "wizard/startup/messages_win32.h"
#include "engine/trust/plan_trust_win32.h"
#include "engine/system/path_helpers_win32.h"
#include "preview/run/preview_machines_win32.h"
#include "wizard/startup/run_state_win32.h"

namespace {

// The log's path as the uninstaller takes it: a path with blanks comes quoted and is used in
// its short form, and the uninstall works with the full path.
std::string LogPathAsTheUninstallerTakesIt(std::string path) {
  if (path.find(' ') != std::string::npos) path = dellwyn::NormalizedPath(path, dellwyn::kShortForm);
  return dellwyn::FullPath(path);
}

}  // namespace

int main(int argc, char** argv) {
  dellwyn::LogDumpArguments arguments;
  if (!dellwyn::ParseLogDumpArguments(argc, argv, false, true, arguments)) {
    std::cerr << "usage: logdump [--message] LOG-PATH\n"
                 "       logdump --plan [--rollback | --repair] LOG-PATH\n";
    return 2;
  }
  // This program's facts and settings file (logdump.INI beside it), found as the uninstaller
  // finds its own.
  const dellwyn::RunFacts facts = dellwyn::ReadRunFacts();
  const dellwyn::SettingsFile settings(facts.settingsPath);
  const auto message = [&settings](int number) { return settings.MessageText(number); };
  dellwyn::ReadingSettings reading;
  reading.platform = facts.platform;
  dellwyn::Win32LogMachine machine;
  if (!arguments.plan) {
    return dellwyn::RunLogDump(arguments.log, arguments.messageOnly, machine, message, std::cout, reading);
  }

  const std::string logPath = LogPathAsTheUninstallerTakesIt(arguments.log);
  // Judged from the log's path alone, before the log is read, as the uninstaller judges it.
  std::cout << dellwyn::PlanTrustLine(dellwyn::JudgeLogFile(logPath)) << "\n";
  dellwyn::Win32PreviewMachines preview;
  dellwyn::SystemRecordJudge recordJudge;
  const dellwyn::PlanJudges judges{dellwyn::JudgePlanObjects, dellwyn::ProcessIsElevated() ? &recordJudge : nullptr};
  dellwyn::UninstallMachines machines = preview.Machines();
  return dellwyn::RunLogPlan(logPath, *arguments.plan, machine, message, facts, machines,
                             preview.Repair(), [&preview] { return preview.Failure().reason; },
                             judges, std::cout, reading);
}
