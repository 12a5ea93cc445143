#include "file_removal.h"

#include "action_journal.h"
#include "directory_rules.h"
#include "run_state.h"

namespace dellwyn {
namespace {

// A drive root or less: "C:\" and shorter.
constexpr std::size_t kShortestRemovableDirectory = 4;

// "\\server\share" (or less): the root of a network drive.
bool IsShareRoot(const std::string& path) {
  if (path.compare(0, 2, "\\\\") != 0) return false;
  const std::size_t afterServer = path.find('\\', 2);
  return afterServer == std::string::npos || path.find('\\', afterServer + 1) == std::string::npos;
}

// Deletes the file, clearing its read-only, hidden and system attributes first. Only read-only
// stands in the way of a deletion and a file that is gone keeps no attributes, so they are
// cleared only when the file could not be deleted as it was: most files go at the first try
// and never need the change, which costs about as much as the deletion itself.
void DeleteWithNormalAttributes(FileMachine& machine, FileRemoval& removal, const std::string& path) {
  FileRemoval firstTry(machine, false);  // a failure is not scheduled
  if (firstTry.DeleteOrSchedule(path) == 0) return;
  removal.SetNormalAttributes(path);
  removal.DeleteOrSchedule(path);
}

}  // namespace

FileRemoval::FileRemoval(FileMachine& machine, bool deleteInUse) : machine_(machine), deleteInUse_(deleteInUse) {}

bool FileRemoval::IsSelf(const std::string& path) {
  const std::string& self = Run().SelfPath;
  return !self.empty() && EqualsIgnoringCase(machine_.NormalizePath(path, true), self);
}

int FileRemoval::DeleteOrSchedule(const std::string& path) {
  if (path.empty() || path.size() > kLongestPath) return 1;
  if (IsSelf(path)) Run().OwnFileDeleted = true;
  if (machine_.EraseFile(path)) {
    if (Run().NewShell) machine_.AnnounceDeleted(path);
    return 0;
  }
  if (!deleteInUse_ || IsSelf(path)) return 1;
  ScheduleDeletion(path);
  // A deletion at the next start does not make that start necessary.
  return 1;
}

void FileRemoval::ScheduleDeletion(const std::string& path) {
  if (Run().PlatformFamily == kNtFamily) {
    machine_.MoveAtNextStart(path, "");
    return;
  }
  const std::string wininit = WininitPath();
  const std::optional<std::string> existing = machine_.ReadFile(wininit);
  machine_.AppendToFile(wininit,
                        WininitAddition(existing.value_or(""), existing.has_value(), machine_.NormalizePath(path, false)));
}

std::string FileRemoval::WininitPath() {
  std::string directory = machine_.WindowsDirectory();
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory + "WININIT.INI";
}

void FileRemoval::DeleteWithHelpFiles(const std::string& path) {
  DeleteWithNormalAttributes(machine_, *this, path);
  for (const std::string& companion : HelpFileCompanions(path)) DeleteOrSchedule(companion);
}

int FileRemoval::RemoveLoggedFile(const std::string& path, const std::string& backupPath, bool restore) {
  if (!HasWildcard(path)) {
    DeleteWithHelpFiles(path);
    if (restore && !backupPath.empty()) RestoreBackup(backupPath, path);
    return 1;
  }
  // Every wildcard record is checked, not only "*.*": "C:\WINDOWS\*.DLL" would do as much harm.
  const std::size_t lastBackslash = path.rfind('\\');
  const std::string directory = lastBackslash == std::string::npos ? std::string() : path.substr(0, lastBackslash);
  if (IsProtected(directory)) {
    NoteAction("delete files", path, ActionOutcome::kRefusedProtected);
    return 0;
  }
  for (const DirectoryEntry& entry : machine_.List(path)) {
    if (!entry.directory && !entry.link) DeleteWithHelpFiles(WithFileName(path, entry.name));
  }
  return 1;
}

void FileRemoval::RestoreBackup(const std::string& backupPath, const std::string& installedPath) {
  if (machine_.CopyOver(backupPath, installedPath)) {
    DeleteWithHelpFiles(backupPath);
    return;
  }
  const std::string temporary = MakeTempName(installedPath);
  if (!machine_.CopyOver(backupPath, temporary)) {
    // The installed file goes in any case; the backup stays where it is.
    DeleteWithHelpFiles(installedPath);
    return;
  }
  Run().RebootNeeded = true;
  DeleteWithHelpFiles(backupPath);
  const std::string shortTemporary = machine_.NormalizePath(temporary, false);
  if (Run().PlatformFamily == kNtFamily) {
    machine_.MoveAtNextStart(installedPath, "");
    machine_.MoveAtNextStart(shortTemporary, installedPath);
  } else {
    machine_.WriteIniValue(WininitPath(), "rename", machine_.NormalizePath(installedPath, false), shortTemporary);
  }
}

std::string FileRemoval::MakeTempName(const std::string& installedPath) {
  // The counter is raised after every try; after 65,536 names every one of them is taken and
  // the last one tried is used, as there is no free name to give.
  RunState& state = Run();
  std::string candidate;
  for (unsigned tries = 0; tries <= 0xFFFF; ++tries) {
    candidate = WithFileName(installedPath, TempFileName(state.TempNameCounter));
    state.TempNameCounter = static_cast<std::uint16_t>(state.TempNameCounter + 1);
    if (!machine_.FileExists(candidate)) break;
  }
  return candidate;
}

void FileRemoval::RemoveDirTree(const std::string& path, bool withFiles) {
  const DirectoryPattern split = SplitDirectoryPattern(path);
  if (split.directory.size() > kLongestPath) return;
  if (IsProtected(split.directory)) {
    NoteAction("remove directory tree", path, ActionOutcome::kRefusedProtected);
    return;
  }
  for (const DirectoryEntry& entry : machine_.List(split.directory + "\\*.*")) {
    if (!entry.directory || entry.name.empty() || entry.name[0] == '.') continue;
    const std::string below = split.directory + "\\" + entry.name;
    // A link is removed as what it is (an entry of this tree); what it points to is left.
    if (entry.link) {
      RemoveEmptyDir(below);
    } else {
      RemoveDirTree(below + split.pattern, withFiles);
    }
  }
  if (withFiles) {
    for (const DirectoryEntry& entry : machine_.List(split.directory + split.pattern)) {
      if (entry.directory) continue;
      DeleteWithNormalAttributes(machine_, *this, split.directory + "\\" + entry.name);
    }
  }
  RemoveEmptyDir(split.directory);
}

int FileRemoval::RemoveEmptyDir(const std::string& path) {
  SetNormalAttributes(path);
  if (!machine_.EraseDirectory(path)) return 1;
  if (Run().NewShell) machine_.AnnounceRemovedDirectory(path);
  return 0;
}

int FileRemoval::SetNormalAttributes(const std::string& path) { return machine_.SetNormalAttributes(path) ? 0 : 1; }

bool FileRemoval::IsProtected(const std::string& directory) {
  const std::string bare = WithoutTrailingBackslash(directory);
  if (bare.size() < kShortestRemovableDirectory || IsShareRoot(bare)) return true;
  if (!protectedKnown_) {
    protectedKnown_ = true;
    std::vector<std::string> folders = machine_.ProtectedDirectories();
    folders.push_back(machine_.WindowsDirectory());
    folders.push_back(machine_.SystemDirectory());
    if (!Run().ProgramFilesParent.empty()) folders.push_back(Run().ProgramFilesParent);
    for (const std::string& folder : folders) {
      if (folder.empty()) continue;
      protected_.push_back(WithoutTrailingBackslash(folder));
      protected_.push_back(WithoutTrailingBackslash(machine_.NormalizePath(folder, false)));
      protected_.push_back(WithoutTrailingBackslash(machine_.NormalizePath(folder, true)));
    }
  }
  const std::string forms[] = {bare, WithoutTrailingBackslash(machine_.NormalizePath(bare, false)),
                               WithoutTrailingBackslash(machine_.NormalizePath(bare, true))};
  for (const std::string& form : forms) {
    for (const std::string& folder : protected_) {
      if (EqualsIgnoringCase(form, folder)) return true;
    }
  }
  return false;
}

}  // namespace dellwyn
