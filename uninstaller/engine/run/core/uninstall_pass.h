// One uninstall as it runs: the choices it was started with, what it has decided about records
// along the way, and the steps every phase shares (taking part, cancel, progress).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/files/core/file_removal.h"
#include "engine/components/core/program_groups.h"
#include "engine/registry/core/registry_keys.h"
#include "engine/run/core/run_progress.h"
#include "engine/run/core/run_settings.h"
#include "engine/registry/core/shared_files.h"
#include "engine/run/core/uninstall_driver.h"

namespace dellwyn {

enum class RecordOrder { kLogOrder, kLastToFirst };

// Whether a loop over records looks at the Cancel button.
constexpr bool kStopsOnCancel = true;
constexpr bool kRunsInFull = false;

class UninstallPass {
 public:
  UninstallPass(const InstallLog& log, const std::string& logPath, UninstallMachines& machines,
                const RunSettings& settings);

  const InstallLog& log;
  const std::string logPath;
  UninstallMachines& machines;
  const RunSettings settings;
  // What the uninstall brought about so far.
  WorkOutcome outcome;
  // The answers to the shared-file question that hold for the rest of the uninstall.
  StandingAnswers answers;
  // What a tree or wildcard removal may delete; the other files it meets go to the Recycle Bin.
  NamedFiles namedFiles;
  FileRemoval removal;
  // The steps never to be taken twice, recorded beside the log, and those an interrupted run
  // of the same log took.
  RunProgress progress;

  const bool automatic;
  const bool rollback;
  // The lowest installation number whose records are undone: the latest one in a rollback.
  const InstallNumber threshold;

  // File records whose file stays (another program still uses it); by record index.
  std::vector<bool> fileKept;
  std::vector<bool> systemFileKept;
  // System files to remove: the user's choice, and the shared files the user let go.
  std::vector<bool> systemFileSelected;
  // The program manager's groups, fetched when the first icon is removed.
  GroupContents groups;
  // The services stopped and deleted as the installation's own: the registry phases may take
  // their keys in the machine's SYSTEM hive.
  OwnServices ownServices;

  // The phase running now, by its name in the journal.
  const char* phaseName = "";
  // The model's list whose records the bar counts in the phase running now (null: none).
  const void* countedList = nullptr;

  bool Cancelled() const { return settings.cancelRequested; }
  // The journal lost a line, or the progress record could not take a step's line: the
  // uninstall ends where it is, before its next change (after a broken journal the journaling
  // machines refuse that change too, should a phase try one). The log, its record and the
  // launcher key stay, and the same command run again takes up from here.
  bool Stopped() const { return machines.journal.Broken() || recordLost_; }

  // Whether the line announcing a step never to be taken twice (`step` on `object`) is on the
  // disk, as `written` says. When it is not, the step is not taken: a step the record does not
  // hold would be taken again by every later run. The run fails, says why in the journal, and
  // stops before its next change.
  bool Recorded(bool written, const std::string& step, const std::string& object);
  // The general rule: chosen (or every record in the automatic method) and from an
  // installation being undone.
  bool TakesPart(bool selected, InstallNumber install) const {
    return (automatic || selected) && install >= threshold;
  }

  // Visits the records of a list in the given order; `act` gets each record's index. False
  // when a cancel, or a broken journal, stopped the loop. The bar moves one step per record
  // visited when the list is the one the running phase counts (the driver's table of phases
  // names it); any other walk, over the same list in another phase too, leaves the bar alone.
  template <typename Records, typename Act>
  bool ForEach(const Records& records, RecordOrder order, bool stopsOnCancel, Act act) {
    const bool counted = static_cast<const void*>(&records) == countedList;
    const std::size_t count = records.size();
    for (std::size_t step = 0; step < count; ++step) {
      if (Stopped() || (stopsOnCancel && Cancelled())) return false;
      if (counted) machines.host.AdvanceProgress();
      act(order == RecordOrder::kLogOrder ? step : count - 1 - step);
    }
    return true;
  }

  // The progress message `number` as fetched on entry (at most 63 characters).
  const std::string& Message(int number) const;
  // Shows message `number` followed by `name`.
  void ShowLine(int number, const std::string& name);
  // The same with the path line fitted to the progress page.
  void ShowFittedLine(int number, const std::string& name);
  // Shows message `number` followed by `name` cut to one line.
  void ShowCutLine(int number, const std::string& name);

  // Records that the phase running now has finished, once what it changed in the registry is
  // on disk: a run that takes up this one does not run it again.
  void RecordPhaseDone();

  // Records what the uninstall decided about `object`; a failure makes the run fail.
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason = std::string());

  // Unregisters a self-registering component and comments out its device line, as far as
  // the installations being undone set them up.
  void UndoRegistrations(const FileItem& file);

 private:
  std::vector<std::string> messages_;  // by message number
  bool recordLost_ = false;
};

// How a phase ends: on to the next, on to the launcher key (after a cancel), or the end of
// the whole uninstall (the user aborted).
enum class PhaseEnd { kNext, kToLauncherKey, kEndUninstall };

// The phases, each over one kind of record.
PhaseEnd ExecutePrograms(UninstallPass& pass);
PhaseEnd RemoveServices(UninstallPass& pass);
PhaseEnd ReleaseDatabaseEngine(UninstallPass& pass);
PhaseEnd RemoveIniFiles(UninstallPass& pass);
PhaseEnd RestoreIniEntries(UninstallPass& pass);
PhaseEnd RestoreEditedFiles(UninstallPass& pass);
PhaseEnd ReleaseSharedFiles(UninstallPass& pass);
PhaseEnd ReleaseSharedSystemFiles(UninstallPass& pass);
PhaseEnd RemoveFiles(UninstallPass& pass);
PhaseEnd RemoveSystemFiles(UninstallPass& pass);
PhaseEnd RegisterRestoredFiles(UninstallPass& pass);
PhaseEnd RemoveLogFile(UninstallPass& pass);
PhaseEnd RemoveDirectories(UninstallPass& pass);
PhaseEnd RollBackLogFile(UninstallPass& pass);
PhaseEnd RestoreChangedValues(UninstallPass& pass);
PhaseEnd RemoveCreatedValues(UninstallPass& pass);
PhaseEnd RemoveRegistryTrees(UninstallPass& pass);
PhaseEnd RemoveIcons(UninstallPass& pass);
PhaseEnd CallPerUserManager(UninstallPass& pass);
PhaseEnd RemoveLauncherKey(UninstallPass& pass);

}  // namespace dellwyn
