// The phases that run programs and stop what is running: programs the installation asked to
// run at removal, its services and the database engine it set up.
#include "engine/run/core/action_journal.h"
#include "text/message_ids.h"
#include "engine/components/core/service_ownership.h"
#include "engine/run/core/uninstall_pass.h"

namespace dellwyn {
namespace {

// Every deleted service is given this long to stop; the windows stay alive meanwhile.
constexpr unsigned kServiceStopWait = 3500;

}  // namespace

PhaseEnd ExecutePrograms(UninstallPass& pass) {
  const std::string arguments = pass.automatic ? "Automatic" : "Custom";
  pass.ForEach(pass.log.executes, RecordOrder::kLogOrder, kStopsOnCancel, [&](std::size_t i) {
    const ExecuteItem& item = pass.log.executes[i];
    if (!pass.TakesPart(item.selected, item.lastInstall)) return;
    // A program that ran to its end in an interrupted run is not run again: it may not expect
    // a second call. One cut short by the stop runs again from its start, as after any crash.
    if (pass.progress.ProgramRan(item.program)) {
      pass.Note("run program", item.program, ActionOutcome::kAbsent, "the interrupted run ran it already");
      return;
    }
    std::string program = item.program;
    if (program.find('\\') != std::string::npos) program = pass.machines.files.NormalizePath(program, false);
    pass.ShowLine(kExecutingProgramText, item.displayName.empty() ? program : item.displayName);
    const std::optional<ProgramCall> call =
        SplitProgramText(program, arguments, pass.machines.files, pass.machines.leadBytes);
    if (!call) {
      pass.Note("run program", program, ActionOutcome::kAbsent, "not run: names no existing program file");
      return;
    }
    if (!pass.Recorded(pass.progress.RecordProgramStarting(item.program), "run program", call->program)) return;
    pass.machines.processes.RunAndWait(call->program, call->arguments);
    // Not recorded, it would run again in the next run: this one goes no further.
    pass.Recorded(pass.progress.RecordProgramRan(item.program), "record the program's end", call->program);
  });
  return PhaseEnd::kNext;
}

PhaseEnd RemoveServices(UninstallPass& pass) {
  InstallationPrograms programs(pass.log, pass.machines.files, pass.machines.leadBytes);
  pass.ForEach(pass.log.services, RecordOrder::kLogOrder, kStopsOnCancel, [&](std::size_t i) {
    const ServiceItem& service = pass.log.services[i];
    if (!pass.TakesPart(service.selected, service.lastInstall)) return;
    // One the interrupted run deleted is gone, but still the installation's own.
    if (pass.progress.ServiceRemoved(service.name)) {
      pass.ownServices.push_back(service.name);
      return;
    }
    if (!pass.Recorded(pass.progress.RecordServiceDeleting(service.name), "delete service", service.name)) return;
    pass.ShowLine(kDeletingServiceText, service.name);
    // A service left in place (or not there) was asked nothing, so there is nothing to wait for.
    if (!RemoveService(pass.machines.services, service.name, programs)) return;
    pass.ownServices.push_back(service.name);
    // (Recorded once it is gone, as only then is it known to be the installation's own.)
    if (!pass.Recorded(pass.progress.RecordServiceRemoved(service.name), "record the service's deletion",
                       service.name)) {
      return;
    }
    pass.machines.host.PumpMessages(kServiceStopWait);
  });
  return PhaseEnd::kNext;
}

// The database engine the log names as its sub-system ("SubSystem:" in the log, "sub-system"
// in the wizard): the installation is counted off its users, and the last user removes it.
PhaseEnd ReleaseDatabaseEngine(UninstallPass& pass) {
  const InstallLog& log = pass.log;
  if (!log.subsystemName || !(pass.automatic || log.subsystemSelected)) return PhaseEnd::kNext;
  pass.ShowLine(kRemovingSubSystemText, *log.subsystemName);
  // Abort at the question about the running server ends the whole uninstall here, before
  // anything else is touched.
  const bool silent = pass.settings.choices.silent;
  if (RemoveDatabaseEngine(pass.machines.databaseEngine, pass.machines.questions, silent) == 1) {
    return PhaseEnd::kEndUninstall;
  }
  return PhaseEnd::kNext;
}

}  // namespace dellwyn
