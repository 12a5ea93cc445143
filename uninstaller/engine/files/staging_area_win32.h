// Where an elevated run puts a file before anything acts on it by path: a folder of the run's
// own on the file's volume, made new for the run, that only the principals the run trusts may
// change. A file is moved there by a rename through the handle that was opened and checked on
// the file (never by its path), and only then is it handed to the shell (the Recycle Bin) or
// named to the system for a deletion at the next start, which SYSTEM carries out by path: no
// user can swap a folder of that path for a link.
//
// The folder lies at the root of the volume. A rename never crosses a volume, and the root is the
// one folder every volume has whose entries no user may delete or rename: a user may add a folder
// there (Windows lets signed-in users do so on a system drive), but not take ours away or put
// something under our name, which is random and taken in the step that creates the folder. A
// folder of the volume that only administrators may change would do as well, but no such folder
// is known on every volume (the Windows directory lies on one only).
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/system/owned_handle_win32.h"

namespace dellwyn {

// A file moved into a staging folder.
struct StagedFile {
  std::string path;  // its full path there
  std::string name;  // its name there
};

// A folder made new inside the staging folder for one hand-over of files to the shell: the files
// keep their own names in it, and the bin shows them by those names.
struct StagingBatch {
  OwnedHandle folder;
  std::string path;
  std::string name;  // in the staging folder
};

class StagingArea {
 public:
  StagingArea() = default;
  // Removes each staging folder that is empty; one that holds files waiting for the next start
  // is removed by that start, after them.
  ~StagingArea();
  StagingArea(const StagingArea&) = delete;
  StagingArea& operator=(const StagingArea&) = delete;

  // A new batch folder in the staging folder of the volume of `path` ("X:\..."); none (the last
  // error says why) when no staging folder can be had there.
  std::optional<StagingBatch> NewBatch(const std::string& path);
  // Opens the batch folder again, once the shell has had its files: under Wine the shell takes
  // nothing from a folder that is held open with DELETE access. False when it cannot be.
  bool ReopenBatch(StagingBatch& batch);
  // Removes a batch folder when it is empty.
  void RemoveBatch(StagingBatch& batch);
  // Makes the file `name` in the batch folder, new, and opens it for reading, writing, its
  // access list and its deletion: a file the run writes before it takes another's place.
  // None (the last error says why) when it cannot be made.
  static OwnedHandle NewFileIn(const StagingBatch& batch, const std::string& name);

  // Moves the file open as `file` (with DELETE) from the folder open as `folder` into the staging
  // folder of the volume of `path` (the path it was opened by) under a name of the run's
  // choosing. Nothing when it could not be moved (the last error says why) or when what arrived
  // is not that file (see RenameInto): that one is put back.
  std::optional<StagedFile> StageForRestart(HANDLE file, HANDLE folder, const std::string& path);
  // Puts a file staged for the next start back into `folder` as `name`, when it cannot wait
  // there after all.
  bool Unstage(const StagedFile& staged, HANDLE folder, const std::string& name);
  // Notes that a staged file waits for the next start: the staging folder of its volume is then
  // removed at that start, after the file.
  void NoteWaitingForRestart(const std::string& stagedPath);

 private:
  struct VolumeFolder {
    OwnedHandle root;    // the volume's root
    OwnedHandle folder;  // null when it could not be made
    std::string path;
    std::string name;    // in the root
    bool waitsForRestart = false;
  };
  // The staging folder of the volume of `path`, made at the first call; null when it cannot be.
  VolumeFolder* FolderFor(const std::string& path);

  std::map<std::string, VolumeFolder> folders_;  // by the volume's root, "C:\"
  std::uint32_t nextName_ = 1;
};

// Whether the entry `name` of the folder open as `folder` is the file open as `file`: after a
// rename, that it moved the file that was checked and not one a link led to (see RenameInto).
bool HoldsTheSameFile(HANDLE folder, const std::string& name, HANDLE file);

// Puts the entry `stagedName` of the staging folder back into `folder` as `name`, never over an
// entry of that name: for a file staged by mistake (Wine), or one the shell did not take.
bool PutBack(HANDLE stagingFolder, const std::string& stagedName, HANDLE folder, const std::string& name);

}  // namespace dellwyn
