// The installation that the tests of interrupted uninstalls remove, stop part way and remove
// again: 300 files in a directory the installation made and two sub-directories of it, a file
// it shares with another program (SharedDLLs counts it twice, so one whole run lowers the
// count to 1), created values in both roots, changed values, a key tree, a new and a changed
// INI entry, and the launcher key. Every run of it is the same silent command, as an
// administrator's script repeats it after a failure:
//   Dellwyn.exe /Z /S /L"<action log>" "<log>"
// with the action log in the scratch area, outside the installation's folders.
#pragma once

#include <memory>
#include <string>

#include "installation.h"
#include "machine_snapshot_win32.h"
#include "scratch_area_win32.h"

namespace dellwyn::testing {

class InterruptedUninstallStory {
 public:
  explicit InterruptedUninstallStory(ScratchArea& area);
  ~InterruptedUninstallStory();

  // Empties the area and lays the installation out in it again, at the same paths.
  void LayOut();

  // The run's switches and paths, the same for every run.
  std::string Arguments() const;
  const std::string& log() const { return log_; }
  const std::string& sharedFile() const { return sharedFile_; }
  const std::string& actionLog() const { return actionLog_; }

  // What a run leaves behind (TakeSnapshot of the area, both scratch keys and the launcher
  // key), without the action log, which every run lengthens.
  MachineSnapshot Snapshot() const;

 private:
  void TellInstallation(Installation& install) const;

  ScratchArea& area_;
  const std::string app_;
  const std::string log_;
  const std::string sharedFile_;
  const std::string actionLog_;
  std::unique_ptr<Installation> install_;
};

}  // namespace dellwyn::testing
