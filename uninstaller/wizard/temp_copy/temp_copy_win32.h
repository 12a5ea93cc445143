// The temporary copy of the uninstaller: made at start so that the installed program file
// can be deleted, and run at the end to delete it.
//
// The uninstaller runs elevated while the temporary directory belongs to the user, so the
// copy goes into a new folder of its own whose name nobody can guess beforehand, held open
// so that nobody can rename or replace it, is written as a new file, stays open without write
// or delete sharing from the moment it was read back until it is started, and is started by
// its full path. A run whose copy was not made whole starts nothing.
#pragma once

#include <windows.h>

#include <string>

#include "wizard/progress/action_log_win32.h"
#include "engine/system/owned_handle_win32.h"
#include "wizard/progress/progress_win32.h"
#include "wizard/startup/core/run_state.h"
#include "wizard/temp_copy/written_program_win32.h"

namespace dellwyn {

class TempCopy {
 public:
  // The copy of the program `facts` name, on the system they describe; what becomes of it is
  // noted in `actionLog`.
  TempCopy(const RunFacts& facts, ActionLog& actionLog) : facts_(facts), actionLog_(actionLog) {}
  ~TempCopy();
  TempCopy(const TempCopy&) = delete;
  TempCopy& operator=(const TempCopy&) = delete;

  // Copies the program as QRV1A2B.EXE into a new folder of its own in the temporary
  // directory and has the copy and its folder deleted at the next start of Windows. False
  // when there is no copy.
  bool Make();

  // The copy, once it was made whole; empty otherwise.
  const std::string& Path() const { return copy_; }

  // Starts the copy, by its full path, to delete the installed uninstaller and its empty
  // directories once this process has ended, and then, with `restartAfterwards`, to restart
  // Windows. False, and nothing started, when no copy was made whole or the system could not
  // start it.
  bool Start(const std::string& appDir, bool restartAfterwards);

  // Deletes the copy and its folder: the run does not hand over to it.
  void Delete();

  // The copy's own folder; empty when none was made.
  const std::string& Folder() const { return folder_; }

 private:
  void UnlockFolder();

  const RunFacts& facts_;
  ActionLog& actionLog_;
  WrittenProgram program_;
  OwnedHandle folderLock_;
  std::string folder_;
  std::string copy_;
};

// The temporary copy's own work, given the rest of its command line: waits a second for the
// uninstaller that started it to end, deletes that uninstaller's program file (the first
// path; not when it ends with a backslash), and removes its directory and the application
// directory (the second path) when they have become empty, never what `facts` protect. Paths
// come quoted or bare. The windows answer all the while through `progress`.
void RunTempCopy(ProgressPage& progress, const RunFacts& facts, const std::string& arguments);

}  // namespace dellwyn
