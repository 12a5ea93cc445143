// Removing logged files and directories: deleting now or at the next start of Windows,
// putting backups back, and emptying directory trees while refusing the folders that belong
// to the system or to the user.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "text/character_scan.h"
#include "engine/files/core/file_machine.h"
#include "engine/files/core/named_files.h"
#include "engine/files/core/protected_folders.h"
#include "engine/run/core/run_settings.h"

namespace dellwyn {

// The first folder on the way to `path` (its root and `path` itself aside) that `machine` knows
// as a link, as the path spells it; nothing when there is none.
std::optional<std::string> LinkOnTheWay(FileMachine& machine, const std::string& path);

// Why the machine refused to delete `path` (kRefusedLink or kRefusedChanged), in the words of
// the action log, the folder concerned named where it can be found again.
std::string ErasureRefusal(FileMachine& machine, const std::string& path, FileErasure erasure);

class FileRemoval {
 public:
  // `facts`: the system's family and shell, the uninstaller's own file and the directory above
  // the program files directory.
  // `outcome`: what the removal brings about (a restart needed, its own file gone, a failure).
  // `deleteInUse`: a file that cannot be deleted now because it is in use is deleted at the
  // next start of Windows.
  // `leadBytes`: of the code page the paths are written in, so that a path is split at whole
  // backslash characters only.
  FileRemoval(FileMachine& machine, const SystemFacts& facts, WorkOutcome& outcome, bool deleteInUse,
              const LeadBytes& leadBytes = LeadBytes());
  // Announces what is still to be announced (AnnounceChangedDirectories).
  ~FileRemoval();
  FileRemoval(const FileRemoval&) = delete;
  FileRemoval& operator=(const FileRemoval&) = delete;

  // From now on a tree or wildcard removal deletes only the files `named` names and moves
  // the others to the Recycle Bin (a file the bin does not take stays, and so does its
  // directory). Until this is called every file they meet is deleted. `named` must outlive
  // this object.
  void RecycleUnnamedFiles(NamedFiles& named) { named_ = &named; }
  // The file (the log, its progress record) stays whatever record or tree names it, until
  // DeleteKeptFile.
  void KeepUntilLast(const std::string& path) { kept_.push_back(KeptFile{path, {}, {}}); }
  // Deletes a kept file as the files of a record go (read-only ones too, see
  // DeleteWithNormalAttributes); from now on it is a file like any other. 0 when it is gone.
  int DeleteKeptFile(const std::string& path);
  // Whether a kept file lies in the directory (written without a closing backslash) or below
  // it, by either spelling of either: such a directory goes only after the file.
  bool HoldsKeptFile(const std::string& directory);
  // The run takes up one that stopped part way: a backup that is gone while the installed file
  // is there was put back by that run (which deletes each backup it put back).
  void TakeUpWhereAStoppedRunLeftOff() { takingUp_ = true; }

  // Deletes the file: 0 when it is gone now, 1 when not (it may have been scheduled). Only a
  // file in use is scheduled; the uninstaller's own file sets ownFileDeleted and never is.
  int DeleteOrSchedule(const std::string& path);
  // Deletes the file and, for a help file (".HLP"), its ".GID" and ".FTS" companions.
  void DeleteWithHelpFiles(const std::string& path);
  // Deletes a logged file (its last component may hold "*" and "?") or, when asked, puts its
  // backup back over it. 0 when a wildcard record names a directory that is refused and
  // nothing was done.
  int RemoveLoggedFile(const std::string& path, const std::string& backupPath, bool restore);
  // Copies the backup over the installed file; when that file is in use, the copy goes to a
  // temporary name that replaces it at the next start of Windows (restartRequested). Only a
  // regular file outside the protected folders serves as a backup, and it is deleted only once
  // the installed file was replaced or its replacement scheduled. True when that happened;
  // when not, the installed file stays as it is.
  bool RestoreBackup(const std::string& backupPath, const std::string& installedPath);
  // A name "~QRUnnnn.TMP" beside the installed file that no file has yet; the number goes on
  // from the last name this removal tried (wrapping at 65,536).
  std::string MakeTempName(const std::string& installedPath);
  // Removes a directory tree (the path may end in a wildcard component, which then applies in
  // every sub-directory): with files, the matching files go first; then every directory that
  // has become empty. Protected folders are refused; links are neither entered nor removed,
  // except a link the path itself names, which goes as an entry of its directory.
  void RemoveDirTree(const std::string& path, bool withFiles);
  // 0 when the directory was removed, 1 when it stays (it is not empty, or is missing).
  int RemoveEmptyDir(const std::string& path);
  // 0 when read-only, hidden and system were cleared, 1 when not.
  int SetNormalAttributes(const std::string& path);

  // Has the file deleted at the next start of Windows: the delayed move on the NT family,
  // a "NUL=" line in WININIT.INI on Windows 9x. True when the system took the request.
  bool ScheduleDeletion(const std::string& path);

  // What the removal of the directory may do (see ProtectedFolders).
  DirectoryVerdict Judge(const std::string& directory);

  // Tells the shell once, for every directory this removal deleted files from and that is
  // still there, that its contents changed. The shell reads such a directory again as a whole,
  // so one announcement does the work of one per file (each costs about as much as a
  // deletion). The removed directories are announced first, as removed (see
  // AnnounceRemovedDirectory).
  void AnnounceChangedDirectories();

 private:
  // Records what the removal decided with the machine; a failure makes the run fail.
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason = std::string());
  std::string WininitPath();
  bool IsSelf(const std::string& path);
  // Whether `path` names the file `names` (its long and short last component, found at the
  // first need) stand for, `file` itself.
  bool IsFile(const std::string& path, const std::string& file, std::vector<std::string>& names);
  std::string LastComponent(const std::string& path) const;
  // The directory without the backslashes a log may close it with ("Made Dir: C:\APP\"), so
  // that nothing found below it is named with a doubled one.
  std::string WithoutClosingBackslashes(std::string directory) const;
  FileErasure Erase(const std::string& path);
  void ScheduleIfInUse(const std::string& path, FileErasure erasure);
  // Deletes the file (clearing read-only, hidden and system when it would not go as it was) or
  // schedules it when in use: 0 when it is gone now, 1 when not.
  int DeleteWithNormalAttributes(const std::string& path);
  void RemoveTree(const std::string& directory, const std::string& pattern, bool withFiles);
  bool Named(const std::string& path);
  void RemoveListedFiles(const std::string& directory, const std::vector<DirectoryEntry>& entries, bool withHelpFiles);
  void RemoveNamedLink(const std::string& path);
  void KeepLink(const std::string& path);
  // Why the backup may not replace the installed file, or nothing when it may.
  std::optional<std::string> BackupRefusal(const std::string& backupPath, const std::string& installedPath);
  bool ReplaceAtNextStart(const std::string& backupPath, const std::string& installedPath);
  std::optional<std::string> CopyToTemporaryName(const std::string& backupPath, const std::string& installedPath);

  // The directory holding `path` is told that its contents changed, once, at the end.
  void NoteChangedDirectory(const std::string& path);
  void NoteChangedFolder(std::string directory);
  void AnnounceRemovedDirectory(const std::string& path);
  void AnnounceRemovedDirectories();
  void ForgetChangedDirectory(const std::string& directory);

  FileMachine& machine_;
  const SystemFacts facts_;
  WorkOutcome& outcome_;
  bool deleteInUse_;
  bool takingUp_ = false;
  std::uint16_t tempNameCounter_ = 0;
  // Directories whose contents changed, not yet announced: in the order first met, and as a
  // set for the look-up per deleted file.
  std::vector<std::string> changedDirectories_;
  std::set<std::string> changedDirectorySet_;
  // Directories removed, not yet announced, in the order they went: all of one parent, the one
  // they share.
  std::vector<std::string> removedDirectories_;
  std::string removedParent_;
  // The uninstaller's own file name, long and short (IsSelf), found at the first need.
  std::vector<std::string> selfNames_;
  // The files kept until last (KeepUntilLast), with their names, found at the first need.
  struct KeptFile {
    std::string path;
    std::vector<std::string> names;
    std::string longForm;
  };
  std::vector<KeptFile> kept_;
  LeadBytes leadBytes_;
  ProtectedFolders folders_;
  NamedFiles* named_ = nullptr;
};

}  // namespace dellwyn
