// logdump --plan: what an uninstall (or a rollback, or a repair) would do on this machine, run
// through the real drivers over machines that look at the real system and change nothing.
// Each action comes out as the action log (/L) writes it, without the time: "PHASE | ACTION |
// OBJECT | OUTCOME", the outcome being the one the machines predict.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "log/core/install_log.h"
#include "engine/run/core/journaling_machines.h"
#include "engine/trust/core/plan_trust.h"
#include "engine/trust/core/record_judge.h"
#include "engine/repair/core/repair_machine.h"
#include "engine/run/core/run_settings.h"
#include "engine/run/core/uninstall_driver.h"

namespace dellwyn {

enum class PlanKind { kUninstall, kRollback, kRepair };

// Judges what a plan would run, load or copy from, as an elevated run judges it before its first
// change.
using PlanJudge = std::function<std::vector<JudgedObject>(const std::vector<PlanObject>&)>;

// What a plan is judged by, as an elevated run would judge it: what it would run, load or copy
// from, and the progress record an interrupted run left (none: the record is obeyed as a run that
// is not elevated obeys it).
struct PlanJudges {
  PlanJudge objects;
  RecordJudge* record = nullptr;
};

// Runs the plan of `kind` for `log` (read from `logPath`) over the preview machines of the
// system `facts` describe, as a silent run would take it (questions get a silent run's
// answers), and writes it to `out`. `reason` gives the predicted reason of a change that
// would fail. Before the actions, each program, library and backup the plan would use, with
// the verdict of `judges` on it.
void RunPreview(const InstallLog& log, const std::string& logPath, PlanKind kind, const SystemFacts& facts,
             UninstallMachines& preview, RepairMachine& previewRepair, const FailureReason& reason,
             const PlanJudges& judges, std::ostream& out);

}  // namespace dellwyn
