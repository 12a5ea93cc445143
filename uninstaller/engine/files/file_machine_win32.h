// The removal of files answered by the running Windows system.
#pragma once

#include <string>

#include "engine/files/core/file_machine.h"
#include "engine/files/handle_walk_win32.h"
#include "engine/files/staging_area_win32.h"
#include "engine/files/walked_folders_win32.h"

namespace dellwyn {

// Where a file whose deletion waits for the next start of Windows waits.
enum class WaitingFiles {
  kStaged,   // moved into the run's staging folder, where no user can lead the deletion elsewhere
  kInPlace,  // where it is: a file the program itself still needs there until then
};

class Win32FileMachine : public FileMachine {
 public:
  explicit Win32FileMachine(WaitingFiles waiting = WaitingFiles::kStaged) : waiting_(waiting) {}

  bool FileExists(const std::string& path) override;
  std::optional<FileIdentity> Identify(const std::string& path) override;
  std::optional<FileIdentity> IdentifyWithoutVolume(const std::string& path) override;
  std::vector<DirectoryEntry> List(const std::string& pattern) override;
  std::string NormalizePath(const std::string& path, bool longForm) override;
  std::string WindowsDirectory() override;
  std::string SystemDirectory() override;
  std::vector<std::string> ProtectedDirectories() override;
  std::optional<std::string> ReadFile(const std::string& path) override;
  bool CanRecycle(const std::string& directory) override;

  FileErasure EraseFile(const std::string& path) override;
  bool SetNormalAttributes(const std::string& path) override;
  bool EraseDirectory(const std::string& path) override;
  bool EraseDirectoryIfEmpty(const std::string& path) override { return EraseDirectory(path); }
  bool CopyOver(const std::string& from, const std::string& to) override;
  NewFileCopy CopyToNewFile(const std::string& from, const std::string& to) override;
  bool AppendToFile(const std::string& path, const std::string& text) override;
  bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override;
  bool MoveAtNextStart(const std::string& from, const std::string& to) override;
  std::vector<bool> Recycle(const std::string& directory, const std::vector<std::string>& names) override;

  void AnnounceChangedDirectory(const std::string& path) override;
  void AnnounceRemovedDirectory(const std::string& path) override;

 private:
  // The folder of an entry acted on, walked to and kept open (WalkedFolders): a removal deletes
  // the files of many folders, in any order, and the folders one folder holds, and each folder
  // is walked to once for all of them. Whatever happens to its path, the handle keeps naming the
  // folder that was checked.
  struct WalkedEntry {
    FileErasure end = FileErasure::kFailed;  // kErased when `folder` is open
    bool kept = false;                       // `folder` and `listing` were taken by an earlier call
    HANDLE folder = nullptr;                 // owned by the machine
    FolderListing* listing = nullptr;        // owned by the machine; null when none could be taken
    std::string folderPath;                  // as the folder is kept, with its closing backslash
    std::string name;                        // the entry's name in `folder`
  };
  // Walks to the folder of `path` (or takes it from the folders kept) for an entry named there.
  WalkedEntry WalkToEntry(const std::string& path);
  // As WalkToEntry, walked again from the root when the folder was kept: its listing said the
  // entry was there and acting on it found it gone or another.
  WalkedEntry WalkAgain(const WalkedEntry& walked, const std::string& path);
  // Opens the entry `path` of `kind` by a walk, checked (OpenCheckedEntry). Where a kept
  // listing named the entry and the open finds it gone or another, the walk is taken again from
  // the root: the answer is always the one the folders give now, unless the listing gave the
  // entry's identity (ListedIdentity), which binds the open to that entry.
  CheckedEntry OpenByWalk(const std::string& path, EntryKind kind, ACCESS_MASK access);
  // What the kept listing of the folder of `path` says the entry is, without opening it; nothing
  // when no listing of that folder is kept or it does not hold the entry.
  std::optional<FileIdentity> ListedIdentity(const std::string& path);
  // Opens a backup for reading by a walk: a regular file with no other name.
  CheckedEntry OpenBackup(const std::string& path);
  // Forgets the folders and their listings: after a change of another kind a listing may no
  // longer say what its folder holds.
  void ForgetWalkedFolder() { walked_.ForgetAll(); }
  // Moves the file `path` into the run's staging folder and schedules its deletion there;
  // nothing when it cannot be moved (`refused` then says whether it must not go by path either).
  std::optional<bool> ScheduleStagedDeletion(const std::string& path, bool& refused);

  WalkedFolders walked_;
  // Where files go before they are handed to the Recycle Bin or wait for the next start.
  StagingArea staging_;
  WaitingFiles waiting_;
};

}  // namespace dellwyn
