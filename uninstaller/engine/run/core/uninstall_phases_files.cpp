// The phases over files: INI files and entries, edited files, shared counts, files and system
// files, re-registration after a rollback, directories and the log file itself.
#include <optional>

#include "engine/run/core/action_journal.h"
#include "engine/files/core/directory_rules.h"
#include "text/log_text.h"
#include "text/message_ids.h"
#include "log/core/removable_ini_file.h"
#include "engine/run/core/uninstall_pass.h"

namespace dellwyn {
namespace {

bool HasBackup(const FileItem& file) { return !file.backupPath.empty(); }

// In a rollback, a file whose backup the latest installation made is put back from it.
bool RestoredInRollback(const UninstallPass& pass, const FileItem& file) {
  return pass.rollback && HasBackup(file) && file.backupInstall == pass.threshold;
}

// What a shared file's answer means for the record: kept files stay, except in a rollback
// that puts the file back from its backup (the file is then replaced, not removed).
bool KeptByAnswer(const UninstallPass& pass, const FileItem& file, int answer) {
  return answer == kKeepSharedFile && !RestoredInRollback(pass, file);
}

// The shared count is lowered only for files counted by an installation being undone, and
// only once for a record: the release is recorded before the count changes, and a run that
// takes up an interrupted one finishes the releases it recorded instead of making them again.
// None when the release could not be recorded: the count stays and the run stops.
std::optional<int> ReleaseIfCounted(UninstallPass& pass, SharedFileCounts& counts, const FileItem& file) {
  if (file.countedInstall < pass.threshold) return kNotShared;
  if (const RecordedRelease* recorded = pass.progress.ReleaseOf(file.path)) {
    counts.Finish(file.path, recorded->release);
    pass.answers = recorded->answers;
    return recorded->release.result;
  }
  const SharedRelease release = counts.Decide(file.path, file.sharedCount);
  if (release.result == kNotShared) return kNotShared;
  if (!pass.Recorded(pass.progress.RecordRelease(file.path, RecordedRelease{release, pass.answers}),
                     "lower the shared count", file.path)) {
    return std::nullopt;
  }
  counts.Apply(file.path, release);
  return release.result;
}

// The counts of one phase, read through one opening of their key.
SharedFileCounts PhaseCounts(UninstallPass& pass) {
  return SharedFileCounts(pass.machines.registry, pass.machines.questions,
                          SharedFileRules{pass.settings.facts.platform.newShell, pass.rollback, pass.settings.choices.silent},
                          pass.answers);
}

// Registrations are undone for a file that goes for good: always outside a rollback; in a
// rollback only when no backup of it will come back.
bool RegistrationsGo(const UninstallPass& pass, const FileItem& file) {
  return !pass.rollback || (file.backupInstall == file.lastInstall && !HasBackup(file));
}

// Deletes the chosen files of a list that are not kept, putting back the backups a rollback
// restores; the line of a file is shown once the removal has acted on it.
template <typename Chosen>
void RemoveChosenFiles(UninstallPass& pass, const std::vector<FileItem>& files, const std::vector<bool>& kept,
                       int message, Chosen chosen) {
  pass.ForEach(files, RecordOrder::kLogOrder, kStopsOnCancel, [&](std::size_t i) {
    const FileItem& file = files[i];
    if (kept[i] || !chosen(i) || file.lastInstall < pass.threshold) return;
    const bool restore = pass.rollback && file.backupInstall == pass.threshold;
    if (pass.removal.RemoveLoggedFile(file.path, file.backupPath, restore) != 0) pass.ShowFittedLine(message, file.path);
  });
}

// A directory of the log, removed as the directory phase removes it.
void RemoveLoggedDirectory(UninstallPass& pass, const DirItem& dir) {
  // A directory the user chose, or one made as a whole tree, goes with its files; the others
  // only when they hold nothing.
  const bool withFiles = !pass.automatic || dir.treeInstall >= pass.threshold;
  const std::string path = WithoutTrailingBackslash(dir.path);
  pass.ShowFittedLine(withFiles ? kRemovingDirectoryText : kRemovingEmptyDirectoriesText, path);
  pass.removal.RemoveDirTree(path, withFiles);
}

// The record of the run's progress goes once the run has done all it records.
void DeleteTheProgressRecord(UninstallPass& pass) {
  pass.removal.DeleteKeptFile(pass.progress.Path());
}

// The directories of the log that hold the log itself, found before it goes.
std::vector<const DirItem*> DirectoriesHoldingTheLog(UninstallPass& pass) {
  std::vector<const DirItem*> holding;
  for (const DirItem& dir : pass.log.dirs) {
    const bool logsOwn = dir.madeInstall == kLogDirectoryInstall;
    // (Asked while the log is still there, so that its long form can be found.)
    if ((logsOwn || pass.TakesPart(dir.selected, dir.madeInstall)) &&
        pass.removal.HoldsKeptFile(WithoutTrailingBackslash(dir.path))) {
      holding.push_back(&dir);
    }
  }
  return holding;
}

// Deletes the log and its progress record, and then the directories the directory phase left
// because the log lay in them. The record says first that the log goes and which directories
// follow it, so that a run stopped in between can still remove them.
void DeleteTheLogAndItsDirectories(UninstallPass& pass) {
  pass.machines.registry.FlushToDisk();
  const std::vector<const DirItem*> holding = DirectoriesHoldingTheLog(pass);
  std::vector<std::string> folders;
  for (const DirItem* dir : holding) folders.push_back(WithoutTrailingBackslash(dir->path));
  if (!pass.Recorded(pass.progress.RecordLogDeletion(folders), "delete the log", pass.logPath)) return;
  if (pass.removal.DeleteKeptFile(pass.logPath) != 0) return;
  DeleteTheProgressRecord(pass);
  for (const DirItem* dir : holding) RemoveLoggedDirectory(pass, *dir);
}

}  // namespace

PhaseEnd RemoveIniFiles(UninstallPass& pass) {
  pass.ForEach(pass.log.iniFiles, RecordOrder::kLogOrder, kStopsOnCancel, [&](std::size_t i) {
    const IniFileItem& file = pass.log.iniFiles[i];
    if (!pass.TakesPart(file.selected, file.lastInstall)) return;
    pass.ShowLine(kRemovingIniFileText, file.path);
    // Only an INI file of the installation's own: never the system's, never another kind.
    if (const char* fault = IniFileRemovalFault(file.path, pass.machines.leadBytes)) {
      pass.Note("delete INI file", file.path, ActionOutcome::kRefusedProtected, fault);
      return;
    }
    pass.removal.SetNormalAttributes(file.path);
    pass.removal.DeleteOrSchedule(file.path);
  });
  return PhaseEnd::kNext;
}

PhaseEnd RestoreIniEntries(UninstallPass& pass) {
  // The entries of one file that follow one another are written together: the file is
  // rewritten once for them.
  IniRestore restore(pass.machines.ini, pass.rollback);
  pass.ForEach(pass.log.iniEntries, RecordOrder::kLogOrder, kStopsOnCancel, [&](std::size_t i) {
    const IniEntryItem& entry = pass.log.iniEntries[i];
    if (!pass.TakesPart(entry.selected, entry.lastInstall)) return;
    if (!pass.machines.ini.FileExists(entry.file)) return;
    pass.ShowLine(kEditingIniFileText, entry.file);
    restore.Add(entry);
  });
  restore.Flush();
  return PhaseEnd::kNext;
}

PhaseEnd RestoreEditedFiles(UninstallPass& pass) {
  if (!pass.rollback) return PhaseEnd::kNext;
  pass.ForEach(pass.log.edits, RecordOrder::kLogOrder, kRunsInFull, [&](std::size_t i) {
    const EditItem& edit = pass.log.edits[i];
    if (edit.lastInstall < pass.threshold || !pass.machines.files.FileExists(edit.backupPath)) return;
    pass.removal.RemoveLoggedFile(edit.path, edit.backupPath, true);
  });
  return PhaseEnd::kNext;
}

// A cancel before the shared counts leaves the files where they are, so their counts, the
// shared-file question and their registrations stay as they are too; the log is kept, and a
// later run releases them once.
PhaseEnd ReleaseSharedFiles(UninstallPass& pass) {
  if (pass.Cancelled()) return PhaseEnd::kNext;
  const std::vector<FileItem>& files = pass.log.files;
  SharedFileCounts counts = PhaseCounts(pass);
  pass.ForEach(files, RecordOrder::kLastToFirst, kRunsInFull, [&](std::size_t i) {
    const FileItem& file = files[i];
    // A rollback takes in every file of the latest installation, with or without a backup.
    const bool chosen = (pass.automatic && (file.removeOnly || pass.rollback)) || file.selected;
    if (!chosen || file.lastInstall < pass.threshold) return;
    const std::optional<int> released = ReleaseIfCounted(pass, counts, file);
    if (!released) return;
    const int answer = *released;
    if (answer == kKeepSharedFile) {
      pass.fileKept[i] = KeptByAnswer(pass, file, answer);
      if (pass.fileKept[i]) pass.Note("keep shared file", file.path, ActionOutcome::kKeptShared);
    } else if (RegistrationsGo(pass, file)) {
      pass.UndoRegistrations(file);
    }
  });
  return PhaseEnd::kNext;
}

PhaseEnd ReleaseSharedSystemFiles(UninstallPass& pass) {
  if (pass.Cancelled()) return PhaseEnd::kNext;
  const std::vector<SystemFileItem>& files = pass.log.systemFiles;
  SharedFileCounts counts = PhaseCounts(pass);
  pass.ForEach(files, RecordOrder::kLastToFirst, kRunsInFull, [&](std::size_t i) {
    const SystemFileItem& file = files[i];
    if (file.lastInstall < pass.threshold) return;
    // A system file goes when chosen; the new shell asks about every shared one.
    if (pass.systemFileSelected[i] || pass.settings.facts.platform.newShell) {
      const std::optional<int> released = ReleaseIfCounted(pass, counts, file);
      if (!released) return;
      const int answer = *released;
      if (answer == kKeepSharedFile) {
        pass.systemFileKept[i] = KeptByAnswer(pass, file, answer);
        if (pass.systemFileKept[i]) pass.Note("keep shared file", file.path, ActionOutcome::kKeptShared);
      }
      if (answer == kRemoveSharedFile) pass.systemFileSelected[i] = true;
    }
    if (pass.systemFileSelected[i] && !pass.systemFileKept[i] && RegistrationsGo(pass, file)) {
      pass.UndoRegistrations(file);
    }
  });
  return PhaseEnd::kNext;
}

PhaseEnd RemoveFiles(UninstallPass& pass) {
  RemoveChosenFiles(pass, pass.log.files, pass.fileKept, kRemovingFileText, [&](std::size_t i) {
    const FileItem& file = pass.log.files[i];
    return (pass.automatic && (file.removeOnly || RestoredInRollback(pass, file))) || file.selected;
  });
  return PhaseEnd::kNext;
}

PhaseEnd RemoveSystemFiles(UninstallPass& pass) {
  // The method plays no part: system files go only when chosen (or put back in a rollback).
  RemoveChosenFiles(pass, pass.log.systemFiles, pass.systemFileKept, kRemovingSystemFileText, [&](std::size_t i) {
    return pass.systemFileSelected[i] || RestoredInRollback(pass, pass.log.systemFiles[i]);
  });
  return PhaseEnd::kNext;
}

PhaseEnd RegisterRestoredFiles(UninstallPass& pass) {
  if (!pass.rollback) return PhaseEnd::kNext;
  // The files just put back from their backups are registered again.
  const auto registerRestored = [&](const std::vector<FileItem>& files, const std::vector<bool>& kept) {
    return pass.ForEach(files, RecordOrder::kLogOrder, kStopsOnCancel, [&](std::size_t i) {
      const FileItem& file = files[i];
      if (kept[i] || file.lastInstall < pass.threshold || !RestoredInRollback(pass, file)) return;
      if (file.selfRegInstall < pass.threshold) return;
      SelfRegister(pass.machines.selfRegistration, pass.machines.processes, pass.Message(kSelfUnregisteringText),
                   file.path, kRegister);
    });
  };
  if (registerRestored(pass.log.files, pass.fileKept)) registerRestored(pass.log.systemFiles, pass.systemFileKept);
  return PhaseEnd::kNext;
}

PhaseEnd RemoveDirectories(UninstallPass& pass) {
  pass.ForEach(pass.log.dirs, RecordOrder::kLogOrder, kStopsOnCancel, [&](std::size_t i) {
    const DirItem& dir = pass.log.dirs[i];
    if (!pass.TakesPart(dir.selected, dir.madeInstall)) return;
    // One that holds the log loses all else now; it goes itself after the log
    // (DeleteTheLogAndItsDirectories).
    RemoveLoggedDirectory(pass, dir);
  });
  return PhaseEnd::kNext;
}

// The log goes last: a run that stops before this point leaves it, and can be run again. What
// the run changed in the registry is on disk before the log goes.
PhaseEnd RemoveLogFile(UninstallPass& pass) {
  // A custom uninstall keeps the log: what was not chosen can still be removed later.
  if (!pass.automatic || pass.Cancelled() || pass.rollback) return PhaseEnd::kNext;
  DeleteTheLogAndItsDirectories(pass);
  return PhaseEnd::kNext;
}

PhaseEnd RollBackLogFile(UninstallPass& pass) {
  // After a cancel the latest section still records what was not undone: the log stays whole.
  if (!pass.rollback || pass.Cancelled()) return PhaseEnd::kNext;
  const InstallLog& log = pass.log;
  if (log.latestInstallOffset == 0) {
    DeleteTheLogAndItsDirectories(pass);
    return PhaseEnd::kNext;
  }
  pass.machines.registry.FlushToDisk();
  // The earlier installations stay in the log. It is cut only where the latest section still
  // begins: a log changed since it was read is left as it is.
  UninstallHost& host = pass.machines.host;
  const std::string& header = log.latestInstallHeader;
  const std::size_t offset = static_cast<std::size_t>(log.latestInstallOffset);
  const std::optional<std::string> read = host.ReadFileAt(pass.logPath, 0, offset + header.size());
  const bool headerThere =
      !header.empty() && read && read->size() == offset + header.size() && read->compare(offset, header.size(), header) == 0;
  if (!headerThere) return PhaseEnd::kNext;
  // What stays is recorded first: a run that stops after the cut finds a log of the earlier
  // installations only, which it must not roll back as well.
  if (!pass.Recorded(pass.progress.RecordCut(DigestOf(read->substr(0, offset))), "cut the log back", pass.logPath)) {
    return PhaseEnd::kNext;
  }
  if (host.CutFile(pass.logPath, log.latestInstallOffset)) DeleteTheProgressRecord(pass);
  return PhaseEnd::kNext;
}

}  // namespace dellwyn
