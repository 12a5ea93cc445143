// Removing logged files and directories: deleting now or at the next start of Windows,
// putting backups back, and emptying directory trees while refusing the folders that belong
// to the system or to the user.
#pragma once

#include <string>
#include <vector>

#include "file_machine.h"

namespace dellwyn {

class FileRemoval {
 public:
  // `deleteInUse`: a file that cannot be deleted now is deleted at the next start of Windows.
  FileRemoval(FileMachine& machine, bool deleteInUse);

  // Deletes the file: 0 when it is gone now, 1 when not (it may have been scheduled). The
  // uninstaller's own file sets OwnFileDeleted and is never scheduled.
  int DeleteOrSchedule(const std::string& path);
  // Deletes the file and, for a help file (".HLP"), its ".GID" and ".FTS" companions.
  void DeleteWithHelpFiles(const std::string& path);
  // Deletes a logged file (its last component may hold "*" and "?") and, when asked, puts
  // its backup back. 0 when a wildcard record names a protected folder and nothing was done.
  int RemoveLoggedFile(const std::string& path, const std::string& backupPath, bool restore);
  // Copies the backup over the installed file; when that file is in use, the copy goes to a
  // temporary name that replaces it at the next start of Windows (RebootNeeded).
  void RestoreBackup(const std::string& backupPath, const std::string& installedPath);
  // A name "~QRUnnnn.TMP" beside the installed file that no file has yet.
  std::string MakeTempName(const std::string& installedPath);
  // Removes a directory tree (the path may end in a wildcard component, which then applies in
  // every sub-directory): with files, the matching files go first; then every directory that
  // has become empty. Protected folders are refused; links are not entered.
  void RemoveDirTree(const std::string& path, bool withFiles);
  // 0 when the directory was removed, 1 when it stays (it is not empty, or is missing).
  int RemoveEmptyDir(const std::string& path);
  // 0 when read-only, hidden and system were cleared, 1 when not.
  int SetNormalAttributes(const std::string& path);

  // Has the file deleted at the next start of Windows: the delayed move on the NT family,
  // a "NUL=" line in WININIT.INI on Windows 9x.
  void ScheduleDeletion(const std::string& path);

  // True when the directory is one that no removal may take (see ProtectedDirectories).
  bool IsProtected(const std::string& directory);

 private:
  std::string WininitPath();
  bool IsSelf(const std::string& path);

  FileMachine& machine_;
  bool deleteInUse_;
  std::vector<std::string> protected_;  // in both forms, without trailing backslashes
  bool protectedKnown_ = false;
};

}  // namespace dellwyn
