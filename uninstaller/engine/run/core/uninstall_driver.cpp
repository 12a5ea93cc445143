#include "engine/run/core/uninstall_driver.h"

#include <iterator>

#include "engine/run/core/action_journal.h"
#include "text/message_ids.h"
#include "text/message_text.h"
#include "text/program_text.h"
#include "log/core/record_kinds.h"
#include "engine/run/core/uninstall_pass.h"

namespace dellwyn {
namespace {

// The phases in their order, each with its name in the action journal and the kind of record
// whose records move the bar while it runs, one step per record it visits. Programs run first,
// while everything they may need is still there; files go before their directories; the log
// goes after the files so that an interrupted run can be started again; the launcher key goes
// last, also after a cancel.
struct Phase {
  const char* name;
  PhaseEnd (*run)(UninstallPass&);
  std::optional<RecordKind> counts;
};
constexpr std::optional<RecordKind> kCountsNothing = std::nullopt;
constexpr Phase kPhases[] = {
    {"run programs", ExecutePrograms, kCountsNothing},
    {"remove services", RemoveServices, RecordKind::kServices},
    // The action log has always called this phase so; those who read it keep the name.
    {"remove device drivers", ReleaseDatabaseEngine, kCountsNothing},
    {"remove INI files", RemoveIniFiles, RecordKind::kIniFiles},
    {"restore INI entries", RestoreIniEntries, RecordKind::kIniEntries},
    {"restore edited files", RestoreEditedFiles, kCountsNothing},
    {"release shared files", ReleaseSharedFiles, kCountsNothing},
    {"release shared system files", ReleaseSharedSystemFiles, kCountsNothing},
    {"remove files", RemoveFiles, RecordKind::kFiles},
    {"remove system files", RemoveSystemFiles, RecordKind::kSystemFiles},
    {"register restored files", RegisterRestoredFiles, kCountsNothing},
    {"remove directories", RemoveDirectories, RecordKind::kDirs},
    {"restore changed values", RestoreChangedValues, RecordKind::kRegOldValues},
    {"remove created values", RemoveCreatedValues, RecordKind::kRegValues},
    {"remove registry trees", RemoveRegistryTrees, RecordKind::kRegTrees},
    {"remove icons", RemoveIcons, RecordKind::kIcons},
    {"per-user manager", CallPerUserManager, kCountsNothing},
    {"remove the launcher key", RemoveLauncherKey, kCountsNothing},
    // Last, so that a run that stops part way leaves the log to run again from.
    {"remove the log", RemoveLogFile, kCountsNothing},
    {"cut the log back", RollBackLogFile, kCountsNothing},
};

// The bar ends at its total (ProgressTotalOf, the records of the kinds whose rows count for the
// uninstall) only when each of those kinds is counted by exactly one phase and no phase counts
// another kind.
constexpr bool PhasesCountWhatTheTotalTakesIn() {
  for (const RecordKindRow& row : kRecordKinds) {
    int phases = 0;
    for (const Phase& phase : kPhases) {
      if (phase.counts == row.kind) ++phases;
    }
    if (phases != (row.counted.uninstall ? 1 : 0)) return false;
  }
  return true;
}
static_assert(PhasesCountWhatTheTotalTakesIn(),
              "every kind the uninstall's bar counts (kRecordKinds) needs exactly one phase that counts it");

// The progress messages, fetched once on entry.
constexpr int kProgressMessages[] = {
    kRemovingFileText,         kRemovingSystemFileText,  kRemovingDirectoryText, kRemovingEmptyDirectoriesText,
    kRemovingIniFileText,      kEditingIniFileText,      kRemovingRegistryKeyText, kEditingRegistryKeyText,
    kRemovingIconText,         kSelfUnregisteringText,   kRemovingSubSystemText, kRemovingRegistryTreeText,
    kExecutingProgramText,     kDeletingServiceText,
};

// A progress message keeps at most this many characters.
constexpr std::size_t kProgressMessageCapacity = 64;

// A name in a line that must not wrap keeps this many characters, then "...".
constexpr std::size_t kLongestShownName = 48;
constexpr std::size_t kShownNameStart = 45;

InstallNumber ThresholdOf(const InstallLog& log, bool rollback) { return rollback ? log.installCount : 1; }

// The bytes of the log as they are now, read a piece at a time.
std::optional<FileDigest> DigestOfLog(UninstallHost& host, const std::string& logPath) {
  constexpr std::size_t kPiece = 1 << 16;
  std::string bytes;
  for (;;) {
    const std::optional<std::string> piece = host.ReadFileAt(logPath, bytes.size(), kPiece);
    if (!piece) return std::nullopt;
    bytes += *piece;
    if (piece->size() < kPiece) return DigestOf(bytes);
  }
}

// Looks for the record of an interrupted run of the same log and says what was found.
EarlierRun TakeUpEarlierRun(UninstallPass& pass) {
  ActionJournal& journal = pass.machines.journal;
  const std::optional<FileDigest> digest = DigestOfLog(pass.machines.host, pass.logPath);
  if (!digest) return EarlierRun::kNone;
  std::string why;
  const EarlierRun earlier =
      pass.progress.Open(IdentityOf(*digest, pass.settings.choices), *digest, why);
  if (earlier == EarlierRun::kNone) return earlier;
  journal.BeginPhase("take up an interrupted run");
  const std::string& record = pass.progress.Path();
  switch (earlier) {
    case EarlierRun::kTakenUp:
      pass.removal.TakeUpWhereAStoppedRunLeftOff();
      journal.Action("take up", record, ActionOutcome::kDone,
                     !why.empty() ? why
                                  : "an earlier run of this log with these choices stopped part way: what it "
                                    "recorded as done is not done again, the rest is done now");
      break;
    case EarlierRun::kFinished:
      journal.Action("take up", record, ActionOutcome::kDone,
                     "an earlier run had finished all but deleting its record (it had cut the log back): "
                     "nothing is left to do");
      pass.progress.Delete();
      break;
    default:
      journal.Action("ignore progress record", record, ActionOutcome::kDone, why + "; this run starts afresh");
      // One users may change goes at once, so that nothing of it outlives this run, whose first
      // step makes its own record anew (should it stay, that step deletes it again).
      if (earlier == EarlierRun::kDistrusted) pass.progress.Delete();
      break;
  }
  return earlier;
}

// Runs `phase`, with its name in the journal and the list whose records it counts.
PhaseEnd RunPhase(UninstallPass& pass, const Phase& phase) {
  pass.phaseName = phase.name;
  pass.countedList = phase.counts ? RowOf(*phase.counts).list(pass.log) : nullptr;
  pass.machines.journal.BeginPhase(pass.phaseName);
  return phase.run(pass);
}

// The progress page's heading: the page says whether the run takes up an interrupted one, or
// starts afresh beside a record it does not trust.
int HeadingOf(EarlierRun earlier) {
  switch (earlier) {
    case EarlierRun::kTakenUp:
      return kTakingUpUninstallText;
    case EarlierRun::kDistrusted:
      return kUntrustedRecordUninstallText;
    default:
      return kPerformingUninstallText;
  }
}

}  // namespace

bool RollbackTaken(const RunChoices& choices) {
  return choices.rollback && choices.method != UninstallMethod::kCustom;
}

UninstallPass::UninstallPass(const InstallLog& log, const std::string& logPath, UninstallMachines& machines,
                             const RunSettings& settings)
    : log(log),
      logPath(logPath),
      machines(machines),
      settings(settings),
      namedFiles(log, logPath),
      removal(machines.files, settings.facts, outcome, log.deleteInUse, machines.leadBytes),
      progress(machines.files, ProgressRecordPath(logPath), settings.recordJudge),
      automatic(settings.choices.method == UninstallMethod::kAutomatic),
      rollback(RollbackTaken(settings.choices)),
      threshold(ThresholdOf(log, rollback)),
      fileKept(log.files.size(), false),
      systemFileKept(log.systemFiles.size(), false),
      systemFileSelected(log.systemFiles.size(), false) {
  removal.RecycleUnnamedFiles(namedFiles);
  // Whatever record or tree names the log, it goes last (RemoveLogFile, RollBackLogFile), and
  // its progress record with it.
  removal.KeepUntilLast(logPath);
  removal.KeepUntilLast(progress.Path());
  for (std::size_t i = 0; i < log.systemFiles.size(); ++i) systemFileSelected[i] = log.systemFiles[i].selected;
  for (const int number : kProgressMessages) {
    if (messages_.size() <= static_cast<std::size_t>(number)) messages_.resize(number + 1);
    messages_[number] = CutToCapacity(machines.host.MessageText(number), kProgressMessageCapacity);
  }
}

const std::string& UninstallPass::Message(int number) const { return messages_.at(number); }

void UninstallPass::ShowLine(int number, const std::string& name) {
  machines.host.ShowProgressText(Message(number) + name);
}

void UninstallPass::ShowFittedLine(int number, const std::string& name) {
  machines.host.ShowFittedProgressText(Message(number) + name);
}

void UninstallPass::Note(const std::string& action, const std::string& object, ActionOutcome result,
                         const std::string& reason) {
  if (result == ActionOutcome::kFailed) outcome.failed = true;
  machines.journal.Action(action, object, result, reason);
}

bool UninstallPass::Recorded(bool written, const std::string& step, const std::string& object) {
  if (written) return true;
  recordLost_ = true;
  Note(step, object, ActionOutcome::kFailed,
       "not done: the progress record " + progress.Path() +
           " could not take the line that must precede it; the uninstall stops here, and the same command run "
           "again once the record can be written takes up from here");
  return false;
}

void UninstallPass::RecordPhaseDone() {
  machines.registry.FlushToDisk();
  progress.RecordPhaseDone(phaseName);
}

void UninstallPass::ShowCutLine(int number, const std::string& name) {
  ShowLine(number, CutProgressName(name, machines.leadBytes));
}

void UninstallPass::UndoRegistrations(const FileItem& file) {
  if (file.selfRegInstall >= threshold) {
    SelfRegister(machines.selfRegistration, machines.processes, Message(kSelfUnregisteringText), file.path, kUnregister);
  }
  if (file.deviceInstall >= threshold) RemoveSystemIniDevice(machines.systemIni, outcome, file.path);
}

WorkOutcome RunUninstall(const InstallLog& log, const std::string& logPath, UninstallMachines& machines,
                        const RunSettings& settings) {
  UninstallPass pass(log, logPath, machines, settings);
  const EarlierRun earlier = TakeUpEarlierRun(pass);
  if (earlier == EarlierRun::kFinished) return pass.outcome;
  machines.host.StartProgress(ProgressTotalOf(log));

  // A second call (after a repair has set the page up) starts at the services.
  std::size_t first = 1;
  if (machines.host.ShowProgressPage(HeadingOf(earlier))) {
    machines.host.ShowProgressText(std::nullopt);
    first = 0;
  }
  // After a cancel only the launcher key goes; the log stays.
  constexpr std::size_t kLauncherKeyPhase = std::size(kPhases) - 3;
  static_assert(kPhases[kLauncherKeyPhase].run == RemoveLauncherKey);
  for (std::size_t phase = first; phase < std::size(kPhases); ++phase) {
    // A broken journal ends the uninstall as a crash would: the log, its progress record and
    // the launcher key stay, and the same command run again takes up from here.
    if (pass.Stopped()) break;
    const PhaseEnd end = RunPhase(pass, kPhases[phase]);
    if (end == PhaseEnd::kEndUninstall) break;
    if (end == PhaseEnd::kToLauncherKey) {
      if (phase < kLauncherKeyPhase && !pass.Stopped()) RunPhase(pass, kPhases[kLauncherKeyPhase]);
      break;
    }
  }
  machines.host.FlushProgress();
  return pass.outcome;
}

long ProgressTotalOf(const InstallLog& log) { return BarTotalOf(log, &BarCounts::uninstall); }

std::optional<ProgramCall> SplitProgramText(const std::string& text, const std::string& defaultArguments,
                                            FileMachine& files, const LeadBytes& leadBytes) {
  for (const std::size_t cut : ProgramTextCuts(text)) {
    if (!CanBeProgram(text, cut, leadBytes)) continue;
    const std::string program = text.substr(0, cut);
    if (!files.FileExists(program)) continue;
    return ProgramCall{program, cut == text.size() ? defaultArguments : text.substr(cut + 1)};
  }
  return std::nullopt;
}

std::string CutProgressName(const std::string& name, const LeadBytes& leadBytes) {
  if (name.size() <= kLongestShownName) return name;
  // Whole characters only: a double-byte character is not split at the cut.
  std::size_t kept = 0;
  while (kept < name.size()) {
    const std::size_t next = NextCharacter(name, kept, leadBytes);
    if (next > kShownNameStart) break;
    kept = next;
  }
  return name.substr(0, kept) + "...";
}

std::optional<std::string> PerUserManagerCommand(const std::string& managerPath, const std::string& perUserId) {
  if (perUserId.find('"') != std::string::npos) return std::nullopt;
  // A path that still holds a blank (it has no short form) is quoted, so that the system
  // cannot take a shorter part of it for the program.
  const std::string program =
      managerPath.find(' ') != std::string::npos ? "\"" + managerPath + "\"" : managerPath;
  return program + " /U \"" + perUserId + "\"";
}

}  // namespace dellwyn
