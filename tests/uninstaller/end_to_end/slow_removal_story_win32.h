// The installation that the tests of runs started at once remove: 40 files in a directory the
// installation made, two files it shares with other programs (SharedDLLs counts 3 and 4, which
// one whole run lowers to 2 and 3), a created value, and a removal program that takes a moment
// (the call recorder, lingering), so that a run started within that moment meets the first one
// still going. The test decides how long the moment is: the program is held (HoldProgram) until
// the test releases it (ReleaseProgram), at most the milliseconds it was given; it goes on at
// once while it is not held. Every run is the same command but for its action log:
//   Dellwyn.exe /Z [/S] /L"<action log>" "<log>"
// with the action logs in a folder of the scratch area that the installation does not touch.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "installation.h"
#include "machine_snapshot_win32.h"
#include "engine/system/owned_handle_win32.h"
#include "scratch_area_win32.h"

namespace dellwyn::testing {

class SlowRemovalStory {
 public:
  // The removal program, while held, lingers at most `programMilliseconds` after it has
  // recorded its start.
  SlowRemovalStory(ScratchArea& area, unsigned programMilliseconds);
  ~SlowRemovalStory();
  SlowRemovalStory(const SlowRemovalStory&) = delete;
  SlowRemovalStory& operator=(const SlowRemovalStory&) = delete;

  // From now on the removal program lingers after its start until ReleaseProgram. False when
  // it cannot be held.
  bool HoldProgram();
  // Lets a lingering removal program end now, and the next ones go on at once.
  void ReleaseProgram();

  // Empties the area and lays the installation out in it again, at the same paths.
  void LayOut();

  // The run's command line, with the action log `actionLogName` (in the action logs' folder).
  std::string Arguments(const std::string& actionLogName, bool silent = true) const;
  std::string ActionLog(const std::string& actionLogName) const;

  const std::string& log() const { return log_; }
  const std::string& program() const { return program_; }
  // The arguments the removal program is started with, as its record shows them.
  std::string ProgramArguments() const;
  // The shared files, with the counts the layout gives them.
  const std::string& sharedOfThree() const { return sharedOfThree_; }
  const std::string& sharedOfFour() const { return sharedOfFour_; }

  // What a run leaves behind (TakeSnapshot of the area, both scratch keys and the launcher key),
  // without the action logs.
  MachineSnapshot Snapshot() const;

 private:
  ScratchArea& area_;
  const unsigned programMilliseconds_;
  const std::string app_;
  const std::string log_;
  const std::string program_;
  const std::string sharedOfThree_;
  const std::string sharedOfFour_;
  const std::string actionLogs_;
  const std::string holdName_;  // a manual-reset event, set while the program is not held
  OwnedHandle hold_;
  std::unique_ptr<Installation> install_;
};

}  // namespace dellwyn::testing
