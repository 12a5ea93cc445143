/*
 * Previews a plan by running the real uninstall or repair driver over journaling wrappers around
 * the preview machines. The run prints a heading, then the judged objects the plan would use, then
 * one line per action, then whether a restart would be needed. PrintedJournal receives each action
 * from JournalingMachines and prints it with the phase most recently begun.
 */
#include "preview_run.h"

#include "engine/run/core/action_journal.h"
#include "engine/repair/core/repair_driver.h"

namespace dellwyn {
namespace {

class PrintedJournal : public ActionJournal {
 public:
  explicit PrintedJournal(std::ostream& out) : out_(out) {}
  // The phase is kept so that later Action calls can name it. Actions before any BeginPhase carry
  // an empty phase.
  void BeginPhase(const std::string& name) override { phase_ = name; }
  void Action(const std::string& action, const std::string& object, ActionOutcome outcome,
              const std::string& reason) override {
    out_ << ActionLine(phase_, action, object, outcome, reason) << "\n";
  }

 private:
  std::ostream& out_;
  std::string phase_;
};

const char* KindText(PlanKind kind) {
  switch (kind) {
    case PlanKind::kUninstall:
      return "uninstall";
    case PlanKind::kRollback:
      return "rollback of the latest installation";
    case PlanKind::kRepair:
      return "repair";
  }
  // Reached only by a value outside the three enumerators.
  return "uninstall";
}

}  // namespace

void RunPreview(const InstallLog& log, const std::string& logPath, PlanKind kind, const SystemFacts& facts,
             UninstallMachines& preview, RepairMachine& previewRepair, const FailureReason& reason,
             const PlanJudges& judges, std::ostream& out) {
  out << "plan: " << KindText(kind) << " of \"" << log.title << "\" (" << log.installCount
      << (log.installCount == 1 ? " installation" : " installations") << ") from " << logPath
      << ", as a silent run would take it\n";
  // The facts of this machine, and a silent automatic run: questions get a silent run's
  // answers, and no window is shown. Nobody can cancel it.
  const bool cancelRequested = false;
  RunChoices choices;
  // A rollback keeps the automatic method and differs only by the rollback flag.
  choices.method = kind == PlanKind::kRepair ? UninstallMethod::kRepair : UninstallMethod::kAutomatic;
  choices.rollback = kind == PlanKind::kRollback;
  choices.silent = true;
  RunSettings settings{facts, choices, cancelRequested};
  settings.recordJudge = judges.record;
  const std::vector<PlanObject> used =
      PlanObjectsOf(log, choices, facts.platform.newShell, preview.files, preview.leadBytes);
  // The objects are judged and printed before any action runs, so their lines come first.
  for (const JudgedObject& judged : judges.objects(used)) out << PlanObjectLine(judged) << "\n";
  PrintedJournal journal(out);
  JournalingMachines journaling(preview, &previewRepair, journal, reason);
  // A repair goes through RunRepair with the wrapped repair machine. An uninstall or rollback goes
  // through RunUninstall, which also takes the log's path.
  const WorkOutcome outcome = kind == PlanKind::kRepair
                                 ? RunRepair(log, journaling.Machines(), journaling.Repair(), settings)
                                 : RunUninstall(log, logPath, journaling.Machines(), settings);
  out << "restart: " << (outcome.restartRequested ? "needed" : "not needed") << "\n";
}

}  // namespace dellwyn
