#include "engine/files/core/file_removal.h"

#include <algorithm>

#include "engine/run/core/action_journal.h"
#include "engine/files/core/directory_rules.h"
#include "text/log_text.h"

namespace dellwyn {
namespace {

// How often a temporary copy is tried under a fresh name when the name found free was taken
// before the copy could take it.
constexpr int kTemporaryNameAttempts = 16;

std::string ParentOf(const std::string& path, const LeadBytes& leadBytes) {
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', leadBytes);
  if (lastBackslash == std::string::npos) return std::string();
  // The parent of "C:\APP" is the root "C:\", not the drive's current directory "C:".
  return path.substr(0, lastBackslash == 2 && path[1] == ':' ? 3 : lastBackslash);
}

}  // namespace

FileRemoval::FileRemoval(FileMachine& machine, const SystemFacts& facts, WorkOutcome& outcome, bool deleteInUse,
                         const LeadBytes& leadBytes)
    : machine_(machine),
      facts_(facts),
      outcome_(outcome),
      deleteInUse_(deleteInUse),
      leadBytes_(leadBytes),
      folders_(machine, facts.programFilesParent) {}

void FileRemoval::Note(const std::string& action, const std::string& object, ActionOutcome outcome,
                       const std::string& reason) {
  // The removal notes a failure itself only when it has no other way left: the run failed.
  if (outcome == ActionOutcome::kFailed) outcome_.failed = true;
  machine_.Note(action, object, outcome, reason);
}

FileRemoval::~FileRemoval() { AnnounceChangedDirectories(); }

void FileRemoval::NoteChangedDirectory(const std::string& path) {
  if (!facts_.platform.newShell) return;
  NoteChangedFolder(ParentOf(path, leadBytes_));
}

void FileRemoval::NoteChangedFolder(std::string directory) {
  // Files go directory after directory: most deletions are in the directory of the one before.
  if (directory.empty() || (!changedDirectories_.empty() && changedDirectories_.back() == directory)) return;
  if (changedDirectorySet_.insert(directory).second) changedDirectories_.push_back(std::move(directory));
}

void FileRemoval::ForgetChangedDirectory(const std::string& directory) {
  if (changedDirectorySet_.erase(directory) == 0) return;
  changedDirectories_.erase(std::find(changedDirectories_.begin(), changedDirectories_.end(), directory));
}

void FileRemoval::AnnounceChangedDirectories() {
  AnnounceRemovedDirectories();
  for (const std::string& directory : changedDirectories_) machine_.AnnounceChangedDirectory(directory);
  changedDirectories_.clear();
  changedDirectorySet_.clear();
}

std::optional<std::string> LinkOnTheWay(FileMachine& machine, const std::string& path) {
  const std::vector<std::string> steps = PathAndItsAncestors(path);
  // The root cannot be a link, and the path itself is what is to be deleted.
  for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
    const std::optional<FileIdentity> identity = machine.Identify(steps[i]);
    if (identity && identity->link) return steps[i];
  }
  return std::nullopt;
}

std::string ErasureRefusal(FileMachine& machine, const std::string& path, FileErasure erasure) {
  if (erasure == FileErasure::kRefusedLink) {
    const std::optional<std::string> link = LinkOnTheWay(machine, path);
    if (link) return *link + " is a link";
    return "it or a folder on its way is a link";
  }
  return "it or a folder on its way changed while it was removed";
}

std::string FileRemoval::LastComponent(const std::string& path) const {
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', leadBytes_);
  return lastBackslash == std::string::npos ? path : path.substr(lastBackslash + 1);
}

std::string FileRemoval::WithoutClosingBackslashes(std::string directory) const {
  for (std::size_t last = LastCharacter(directory, leadBytes_);
       directory.size() > 3 && last != std::string::npos && last + 1 == directory.size() && directory[last] == '\\';
       last = LastCharacter(directory, leadBytes_)) {
    directory.pop_back();
  }
  return directory;
}

bool FileRemoval::IsFile(const std::string& path, const std::string& file, std::vector<std::string>& names) {
  if (file.empty()) return false;
  // A file's name is its long name or its short one: only a path ending in one of them is asked
  // for its long form, which costs about as much as deleting a file, instead of every path the
  // removal deletes.
  if (names.empty()) names = {LastComponent(file), LastComponent(machine_.NormalizePath(file, false))};
  const std::string name = LastComponent(path);
  if (!SameBytesIgnoringCase(name, names[0]) && !SameBytesIgnoringCase(name, names[1])) return false;
  return SameBytesIgnoringCase(path, file) ||
         SameBytesIgnoringCase(machine_.NormalizePath(path, true), machine_.NormalizePath(file, true));
}

bool FileRemoval::IsSelf(const std::string& path) { return IsFile(path, facts_.selfPath, selfNames_); }

int FileRemoval::DeleteKeptFile(const std::string& path) {
  kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [&](const KeptFile& kept) { return kept.path == path; }),
              kept_.end());
  // Read-only or not, as the installation's files go.
  return DeleteWithNormalAttributes(path);
}

FileErasure FileRemoval::Erase(const std::string& path) {
  // What the run still needs, and what lets a run that stops part way be run again.
  for (KeptFile& kept : kept_) {
    if (IsFile(path, kept.path, kept.names)) return FileErasure::kMissing;
  }
  if (IsSelf(path)) outcome_.ownFileDeleted = true;
  const FileErasure erasure = machine_.EraseFile(path);
  if (erasure == FileErasure::kErased) NoteChangedDirectory(path);
  if (Refused(erasure)) {
    Note("delete file", path, ActionOutcome::kRefusedProtected, ErasureRefusal(machine_, path, erasure));
  }
  return erasure;
}

void FileRemoval::ScheduleIfInUse(const std::string& path, FileErasure erasure) {
  // The uninstaller's own file goes once this run has ended (see WorkOutcome::ownFileDeleted).
  if (IsSelf(path)) return;
  // A file the system refused to delete stays where no later start of Windows takes it: the
  // removal failed. One the installation chose to keep while in use is no failure.
  if (erasure == FileErasure::kDenied || erasure == FileErasure::kFailed) outcome_.failed = true;
  // Only a file another program holds open can go at the next start: a missing file leaves
  // nothing to delete, and one refused now (or a directory) must stay.
  if (erasure != FileErasure::kInUse || !deleteInUse_) return;
  // The removal is complete only after that start, which the exit code tells a script.
  if (ScheduleDeletion(path)) outcome_.workAwaitsRestart = true;
}

int FileRemoval::DeleteOrSchedule(const std::string& path) {
  if (path.empty() || path.size() > kLongestPath) return 1;
  const FileErasure erasure = Erase(path);
  if (erasure == FileErasure::kErased) return 0;
  // A deletion at the next start does not make that start necessary.
  ScheduleIfInUse(path, erasure);
  return 1;
}

// Deletes the file, clearing its read-only, hidden and system attributes first. Only read-only
// stands in the way of a deletion and a file that is gone keeps no attributes, so they are
// cleared only when the file could not be deleted as it was: most files go at the first try
// and never need the change, which costs about as much as the deletion itself.
int FileRemoval::DeleteWithNormalAttributes(const std::string& path) {
  if (path.empty() || path.size() > kLongestPath) return 1;
  FileErasure erasure = Erase(path);
  if (erasure == FileErasure::kErased) return 0;
  // Nothing more goes by this path once the machine found a link or a swap on its way: not even
  // the attributes, which would be set on whatever the path leads to.
  if (erasure == FileErasure::kMissing || erasure == FileErasure::kIsDirectory || Refused(erasure)) return 1;
  SetNormalAttributes(path);
  erasure = Erase(path);
  if (erasure == FileErasure::kErased) return 0;
  ScheduleIfInUse(path, erasure);
  return 1;
}

bool FileRemoval::ScheduleDeletion(const std::string& path) {
  bool scheduled = false;
  if (facts_.platform.family == kNtFamily) {
    scheduled = machine_.MoveAtNextStart(path, "");
  } else {
    const std::string wininit = WininitPath();
    const std::optional<std::string> existing = machine_.ReadFile(wininit);
    const std::string shortPath = machine_.NormalizePath(path, false);
    scheduled = machine_.AppendToFile(wininit, WininitAddition(existing.value_or(""), existing.has_value(), shortPath));
  }
  return scheduled;
}

std::string FileRemoval::WininitPath() {
  std::string directory = machine_.WindowsDirectory();
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory + "WININIT.INI";
}

void FileRemoval::DeleteWithHelpFiles(const std::string& path) {
  DeleteWithNormalAttributes(path);
  for (const std::string& companion : HelpFileCompanions(path)) DeleteOrSchedule(companion);
}

int FileRemoval::RemoveLoggedFile(const std::string& path, const std::string& backupPath, bool restore) {
  if (!HasWildcard(path)) {
    if (!restore || backupPath.empty()) {
      DeleteWithHelpFiles(path);
    } else if (RestoreBackup(backupPath, path)) {
      // The help viewer's companions describe the file that was replaced.
      for (const std::string& companion : HelpFileCompanions(path)) DeleteOrSchedule(companion);
    }
    return 1;
  }
  // Every wildcard record is checked, not only "*.*": "C:\WINDOWS\*.DLL" would do as much harm.
  // Only a directory known for what it is is listed: one that cannot be identified may be
  // spelled in a way that the listing reads otherwise.
  const DirectoryVerdict verdict = Judge(ParentOf(path, leadBytes_));
  if (verdict == DirectoryVerdict::kMissing) return 1;
  if (verdict != DirectoryVerdict::kRemovable) {
    Note("delete files", path, ActionOutcome::kRefusedProtected, RefusalReason(verdict));
    return 0;
  }
  RemoveListedFiles(ParentOf(path, leadBytes_), machine_.List(path), true);
  return 1;
}

std::optional<std::string> FileRemoval::BackupRefusal(const std::string& backupPath, const std::string& installedPath) {
  const std::optional<FileIdentity> backup = machine_.Identify(backupPath);
  if (!backup) return std::string("what the backup is cannot be found out");
  if (backup->directory) return std::string("the backup is a directory, not a file");
  if (backup->link) return std::string("the backup is a link");
  // The backup is deleted once it is back: no file of a protected folder may serve as one.
  const DirectoryVerdict holder = Judge(ParentOf(backupPath, leadBytes_));
  if (holder != DirectoryVerdict::kRemovable) {
    return std::string("the backup lies in a folder no removal may touch: ") + RefusalReason(holder);
  }
  // Nothing is read or written through a link on the way to either (the machine would refuse
  // it too, later, with less to say).
  for (const std::string* path : {&backupPath, &installedPath}) {
    if (const std::optional<std::string> link = LinkOnTheWay(machine_, *path)) return *link + " is a link";
  }
  const std::optional<FileIdentity> installed = machine_.Identify(installedPath);
  if (installed && installed->directory) return std::string("the installed path names a directory");
  if (installed && installed->link) return std::string("the installed path is a link");
  if (installed && installed->SameAs(*backup)) return std::string("the backup is the installed file itself");
  return std::nullopt;
}

bool FileRemoval::RestoreBackup(const std::string& backupPath, const std::string& installedPath) {
  const std::string action = "restore from backup";
  const std::string object = backupPath + " -> " + installedPath;
  if (!machine_.FileExists(backupPath)) {
    if (takingUp_ && machine_.FileExists(installedPath)) {
      Note(action, object, ActionOutcome::kAbsent, "the interrupted run put it back already");
      return true;
    }
    Note(action, object, ActionOutcome::kFailed, "there is no backup to put back; the installed file stays");
    return false;
  }
  if (const std::optional<std::string> refusal = BackupRefusal(backupPath, installedPath)) {
    Note(action, object, ActionOutcome::kRefusedProtected, *refusal + "; the installed file stays");
    return false;
  }
  // The installed file is written over, never deleted first: when the backup cannot come
  // back, the file stays as the installation left it.
  bool copied = machine_.CopyOver(backupPath, installedPath);
  if (!copied && SetNormalAttributes(installedPath) == 0) copied = machine_.CopyOver(backupPath, installedPath);
  if (!copied && !ReplaceAtNextStart(backupPath, installedPath)) return false;
  DeleteWithHelpFiles(backupPath);
  return true;
}

std::optional<std::string> FileRemoval::CopyToTemporaryName(const std::string& backupPath,
                                                            const std::string& installedPath) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string temporary = MakeTempName(installedPath);
    switch (machine_.CopyToNewFile(backupPath, temporary)) {
      case NewFileCopy::kCopied:
        return temporary;
      case NewFileCopy::kNameTaken:
        break;  // made meanwhile by someone else: never written over, the next name is tried
      case NewFileCopy::kFailed:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

// The installed file is in use: a copy of the backup beside it replaces it at the next start.
bool FileRemoval::ReplaceAtNextStart(const std::string& backupPath, const std::string& installedPath) {
  const std::string object = backupPath + " -> " + installedPath;
  const std::optional<std::string> temporary = CopyToTemporaryName(backupPath, installedPath);
  if (!temporary) {
    Note("restore from backup", object, ActionOutcome::kFailed,
               "no copy of the backup could be made beside the installed file; both stay");
    return false;
  }
  const std::string shortTemporary = machine_.NormalizePath(*temporary, false);
  bool scheduled = false;
  if (facts_.platform.family == kNtFamily) {
    // Both moves or the backup stays: the first alone would delete the file and put nothing
    // in its place.
    if (!machine_.MoveAtNextStart(installedPath, "")) {
      machine_.EraseFile(*temporary);
    } else {
      scheduled = machine_.MoveAtNextStart(shortTemporary, installedPath);
    }
  } else {
    scheduled = machine_.WriteIniValue(WininitPath(), "rename", machine_.NormalizePath(installedPath, false),
                                       shortTemporary);
    if (!scheduled) machine_.EraseFile(*temporary);
  }
  if (!scheduled) {
    Note("restore from backup", object, ActionOutcome::kFailed,
               "the replacement at the next start could not be scheduled; the backup stays");
    return false;
  }
  outcome_.restartRequested = true;
  return true;
}

std::string FileRemoval::MakeTempName(const std::string& installedPath) {
  // The counter is raised after every try; after 65,536 names every one of them is taken and
  // the last one tried is used, as there is no free name to give.
  std::string candidate;
  for (unsigned tries = 0; tries <= 0xFFFF; ++tries) {
    candidate = WithFileName(installedPath, TempFileName(tempNameCounter_));
    tempNameCounter_ = static_cast<std::uint16_t>(tempNameCounter_ + 1);
    if (!machine_.FileExists(candidate)) break;
  }
  return candidate;
}

DirectoryVerdict FileRemoval::Judge(const std::string& directory) { return folders_.Judge(directory); }

void FileRemoval::RemoveDirTree(const std::string& path, bool withFiles) {
  const DirectoryPattern split = SplitDirectoryPattern(path, leadBytes_);
  if (split.directory.size() > kLongestPath) return;
  const DirectoryVerdict verdict = Judge(split.directory);
  if (verdict == DirectoryVerdict::kLink && !HasWildcard(path)) {
    RemoveNamedLink(split.directory);
    return;
  }
  if (verdict == DirectoryVerdict::kMissing) {
    Note("remove directory tree", path, ActionOutcome::kAbsent);
    return;
  }
  if (verdict != DirectoryVerdict::kRemovable) {
    // The outcome says it all for a protected folder; the other refusals give their reason.
    const std::string reason = verdict == DirectoryVerdict::kProtected ? std::string() : RefusalReason(verdict);
    Note("remove directory tree", path, ActionOutcome::kRefusedProtected, reason);
    return;
  }
  // A removable directory is never a root, which keeps its backslash.
  RemoveTree(WithoutClosingBackslashes(split.directory), split.pattern, withFiles);
}

// A link the log names itself goes as an entry of its directory, without being entered,
// where that directory could be removed: the links of the system's own folders ("All Users",
// "Application Data" ...) lie directly in protected folders and stay.
void FileRemoval::RemoveNamedLink(const std::string& path) {
  const DirectoryVerdict holder = Judge(ParentOf(path, leadBytes_));
  if (holder != DirectoryVerdict::kRemovable) {
    Note("remove link", path, ActionOutcome::kRefusedProtected,
               std::string("it lies in a folder no removal may touch: ") + RefusalReason(holder));
    return;
  }
  // Its attributes are left alone: on some systems they would be set on what it leads to.
  if (machine_.EraseDirectory(path)) AnnounceRemovedDirectory(path);
}

void FileRemoval::KeepLink(const std::string& path) {
  Note("remove link", path, ActionOutcome::kRefusedProtected,
             "a link met inside the tree is neither entered nor removed");
}

void FileRemoval::RemoveTree(const std::string& directory, const std::string& pattern, bool withFiles) {
  // A directory that holds the kept file goes after it, when the run removes it.
  const bool holdsKeptFile = HoldsKeptFile(directory);
  // An empty directory goes at once: there is nothing below it to list, and attributes that
  // would keep it make the machine say no, and it goes the long way below.
  if (!holdsKeptFile && machine_.EraseDirectoryIfEmpty(directory)) {
    AnnounceRemovedDirectory(directory);
    return;
  }
  for (const DirectoryEntry& entry : machine_.List(directory + "\\*.*")) {
    if (!entry.directory || entry.name.empty() || entry.name[0] == '.') continue;
    const std::string below = directory + "\\" + entry.name;
    // Looked at again as it is now, not as the listing saw it a moment ago.
    const std::optional<FileIdentity> identity = entry.link ? std::nullopt : machine_.IdentifyWithoutVolume(below);
    if (entry.link || (identity && identity->link)) {
      KeepLink(below);
    } else if (identity) {
      RemoveTree(below, pattern, withFiles);
    }
  }
  if (withFiles) RemoveListedFiles(directory, machine_.List(directory + pattern), false);
  if (!holdsKeptFile) RemoveEmptyDir(directory);
}

bool FileRemoval::HoldsKeptFile(const std::string& directory) {
  if (kept_.empty()) return false;
  const auto below = [](const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && SameBytesIgnoringCase(path.substr(0, folder.size()), folder);
  };
  const std::string folder = directory + "\\";
  std::string longFolder;
  for (KeptFile& kept : kept_) {
    if (kept.longForm.empty()) kept.longForm = machine_.NormalizePath(kept.path, true);
    if (below(kept.path, folder) || below(kept.longForm, folder)) return true;
    if (longFolder.empty()) longFolder = machine_.NormalizePath(directory, true) + "\\";
    if (below(kept.longForm, longFolder)) return true;
  }
  return false;
}

// A log may name a file in short (8.3) or long form, and the tree's own record may be spelled
// in the other: a path found under neither spelling is not the log's. The system is asked only
// for a path the index does not know as it is, so a tree whose files are all named costs no
// call more.
bool FileRemoval::Named(const std::string& path) {
  if (named_->Names(path)) return true;
  const std::string longForm = machine_.NormalizePath(path, true);
  if (longForm != path && named_->Names(longForm)) return true;
  const std::string shortForm = machine_.NormalizePath(path, false);
  return shortForm != path && named_->Names(shortForm);
}

// The files of one listing of `directory`: those the log names are deleted, the others go to
// the Recycle Bin together, in one operation for the directory. Links are kept.
void FileRemoval::RemoveListedFiles(const std::string& directory, const std::vector<DirectoryEntry>& entries,
                                    bool withHelpFiles) {
  std::vector<std::string> unnamed;
  for (const DirectoryEntry& entry : entries) {
    if (entry.directory) continue;
    const std::string path = PathInDirectory(directory, entry.name);
    if (entry.link) {
      KeepLink(path);
    } else if (named_ && !Named(path)) {
      unnamed.push_back(entry.name);
    } else if (withHelpFiles) {
      DeleteWithHelpFiles(path);
    } else {
      DeleteWithNormalAttributes(path);
    }
  }
  // A file the bin does not take stays where it is, and with it its directory.
  if (!unnamed.empty()) machine_.Recycle(directory, unnamed);
}

int FileRemoval::RemoveEmptyDir(const std::string& path) {
  SetNormalAttributes(path);
  if (!machine_.EraseDirectory(path)) return 1;
  AnnounceRemovedDirectory(path);
  return 0;
}

void FileRemoval::AnnounceRemovedDirectory(const std::string& path) {
  if (!facts_.platform.newShell) return;
  // The shell, told of a removed directory by its path, reads the parent to learn what the path
  // is (Wine looks there for a "desktop.ini", and a name not there makes it read the whole
  // folder): told as each folder goes, the announcements of a parent's folders cost in
  // proportion to how many there are. They wait until the removal moves on from that parent,
  // which then holds only what stays.
  std::string parent = ParentOf(path, leadBytes_);
  if (!removedDirectories_.empty() && parent != removedParent_) AnnounceRemovedDirectories();
  // The removal says all about the directory: its earlier changes need no announcement.
  ForgetChangedDirectory(path);
  removedParent_ = std::move(parent);
  removedDirectories_.push_back(path);
}

void FileRemoval::AnnounceRemovedDirectories() {
  // Each announcement of a removed folder makes the shell look the path up again, which costs
  // several times the removal itself; past a handful, the parent is told once that its
  // contents changed (as for its files), which the shell answers by reading it again as a
  // whole. A parent that goes too is told of by its own removal.
  constexpr std::size_t kAnnouncedOneByOne = 8;
  if (removedDirectories_.size() > kAnnouncedOneByOne) {
    NoteChangedFolder(removedParent_);
  } else {
    for (const std::string& directory : removedDirectories_) machine_.AnnounceRemovedDirectory(directory);
  }
  removedDirectories_.clear();
}

int FileRemoval::SetNormalAttributes(const std::string& path) { return machine_.SetNormalAttributes(path) ? 0 : 1; }

}  // namespace dellwyn
