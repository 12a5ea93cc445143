#include "engine/run/core/plan_objects.h"

#include <set>

#include "text/log_text.h"
#include "engine/components/core/self_registration.h"
#include "engine/run/core/uninstall_driver.h"

namespace dellwyn {
namespace {

class PlanList {
 public:
  explicit PlanList(const LeadBytes& leadBytes) : leadBytes_(leadBytes) {}

  void Add(PlanObjectUse use, const std::string& path) {
    if (path.empty()) return;
    // One spelling per object: the log names a file the same way wherever it names it, and the
    // judgement reads what the system says of each spelling alike.
    if (!seen_.insert(FoldedCopy(path)).second) return;
    objects_.push_back(PlanObject{use, path});
  }

  // A component that registers itself: a program by its name is run, anything else loaded.
  void AddComponent(const std::string& path) {
    Add(IsProgramByName(path, leadBytes_) ? PlanObjectUse::kRuns : PlanObjectUse::kLoads, path);
  }

  std::vector<PlanObject> Take() { return std::move(objects_); }

 private:
  const LeadBytes& leadBytes_;
  std::set<std::string> seen_;
  std::vector<PlanObject> objects_;
};

bool StartsAtARoot(const std::string& text) {
  const bool drive = text.size() >= 3 && text[1] == ':' && text[2] == '\\';
  return drive || text.rfind("\\\\", 0) == 0;
}

bool HasBackup(const FileItem& file) { return !file.backupPath.empty(); }

struct Rules {
  bool automatic;
  bool rollback;
  InstallNumber threshold;
  bool newShell;

  bool TakesPart(bool selected, InstallNumber install) const {
    return (automatic || selected) && install >= threshold;
  }
  bool RestoredInRollback(const FileItem& file) const {
    return rollback && HasBackup(file) && file.backupInstall == threshold;
  }
  // A file's registration is undone when it goes for good (as the shared-count phases decide).
  bool RegistrationsGo(const FileItem& file) const {
    return !rollback || (file.backupInstall == file.lastInstall && !HasBackup(file));
  }
};

// The programs the removal runs first. A text that names no file now still names where one
// would be looked for: whoever may put a file there could have it run.
void AddExecutes(PlanList& plan, const InstallLog& log, const Rules& rules, FileMachine& files,
                 const LeadBytes& leadBytes) {
  for (const ExecuteItem& item : log.executes) {
    if (!rules.TakesPart(item.selected, item.lastInstall)) continue;
    std::string program = item.program;
    if (program.find('\\') != std::string::npos) program = files.NormalizePath(program, false);
    if (const std::optional<ProgramCall> call = SplitProgramText(program, std::string(), files, leadBytes)) {
      plan.Add(PlanObjectUse::kRuns, call->program);
    } else if (StartsAtARoot(program)) {
      plan.Add(PlanObjectUse::kRuns, program);
    }
  }
}

// Registrations undone while the shared counts are released, and in a rollback the backups put
// back and the files registered again from them.
void AddFiles(PlanList& plan, const std::vector<FileItem>& records, bool systemFiles, const Rules& rules) {
  for (const FileItem& file : records) {
    if (file.lastInstall < rules.threshold) continue;
    const bool chosen = systemFiles ? file.selected || rules.newShell || rules.RestoredInRollback(file)
                                    : (rules.automatic && (file.removeOnly || rules.rollback)) || file.selected;
    if (!chosen) continue;
    const bool registered = file.selfRegInstall >= rules.threshold;
    if (registered && rules.RegistrationsGo(file)) plan.AddComponent(file.path);
    if (rules.RestoredInRollback(file)) {
      plan.Add(PlanObjectUse::kCopiesFrom, file.backupPath);
      if (registered) plan.AddComponent(file.path);
    }
  }
}

// A repair registers every component of the log again.
void AddRepairRegistrations(PlanList& plan, const InstallLog& log) {
  for (const std::vector<FileItem>* records : {&log.files, &log.systemFiles}) {
    for (const FileItem& file : *records) {
      if (file.selfRegInstall != 0) plan.AddComponent(file.path);
    }
  }
}

}  // namespace

std::vector<PlanObject> PlanObjectsOf(const InstallLog& log, const RunChoices& choices, bool newShell,
                                      FileMachine& files, const LeadBytes& leadBytes) {
  PlanList plan(leadBytes);
  if (choices.method == UninstallMethod::kRepair) {
    AddRepairRegistrations(plan, log);
    return plan.Take();
  }
  const bool rollback = RollbackTaken(choices);
  const Rules rules{choices.method == UninstallMethod::kAutomatic, rollback,
                    static_cast<InstallNumber>(rollback ? log.installCount : 1), newShell};
  AddExecutes(plan, log, rules, files, leadBytes);
  if (rollback) {
    for (const EditItem& edit : log.edits) {
      if (edit.lastInstall >= rules.threshold) plan.Add(PlanObjectUse::kCopiesFrom, edit.backupPath);
    }
  }
  AddFiles(plan, log.files, false, rules);
  AddFiles(plan, log.systemFiles, true, rules);
  return plan.Take();
}

const char* NameOf(PlanObjectUse use) {
  switch (use) {
    case PlanObjectUse::kRuns:
      return "the program";
    case PlanObjectUse::kLoads:
      return "the library";
    case PlanObjectUse::kCopiesFrom:
      return "the backup";
  }
  return "";
}

std::string DescriptionOf(const PlanObject& object) {
  switch (object.use) {
    case PlanObjectUse::kRuns:
      return object.path + ", a program the uninstall runs";
    case PlanObjectUse::kLoads:
      return object.path + ", a library the uninstall loads to unregister or register it";
    case PlanObjectUse::kCopiesFrom:
      return object.path + ", a backup the uninstall copies back";
  }
  return object.path;
}

}  // namespace dellwyn
