/*
 * Builds the installation that the tests of runs started at once remove, with a named manual-reset
 * event that holds its removal program back. The constructor fixes every path from the scratch
 * area and creates the event already set, so the program goes on at once until HoldProgram resets
 * it; ReleaseProgram and the destructor set it again. LayOut rebuilds the installation from an
 * emptied area. Arguments and ActionLog give each run its command line and log, and Snapshot
 * records what a run left with the action logs taken out.
 */
#include "slow_removal_story_win32.h"

#include <windows.h>

#include <cstdio>

#include "dellwyn_runs_win32.h"
#include "items_win32.h"

namespace dellwyn::testing {
namespace {

constexpr int kParts = 40;

// Named after this process and the story, so that no other test's story shares it.
std::string HoldName(const void* story) {
  char name[64];
  // The process id and the object's address go into the name, so two stories alive at once, in one
  // process or in two, never open the same event.
  std::snprintf(name, sizeof name, "DellwynTestsProgramHold-%lu-%p", GetCurrentProcessId(), story);
  return name;
}

}  // namespace

SlowRemovalStory::SlowRemovalStory(ScratchArea& area, unsigned programMilliseconds)
    : area_(area),
      programMilliseconds_(programMilliseconds),
      app_(area / "Demo Writer"),
      log_(app_ + "\\INSTALL.LOG"),
      program_(area / "Tools\\Clean Up.exe"),
      sharedOfThree_(app_ + "\\SHARED3.DLL"),
      sharedOfFour_(app_ + "\\SHARED4.DLL"),
      actionLogs_(area / "Action Logs"),
      holdName_(HoldName(this)),
      hold_(CreateEventA(nullptr, TRUE, TRUE, holdName_.c_str())) {}

SlowRemovalStory::~SlowRemovalStory() {
  // Setting the event before the handle closes lets a program still waiting on it go on at once
  // instead of lingering its full time.
  if (hold_) SetEvent(hold_.get());
}

bool SlowRemovalStory::HoldProgram() { return hold_ && ResetEvent(hold_.get()); }

void SlowRemovalStory::ReleaseProgram() { SetEvent(hold_.get()); }

std::string SlowRemovalStory::ProgramArguments() const {
  // /Until carries the event's full name, so the removal program opens the very event this object
  // created and waits on it.
  return "/Linger:" + std::to_string(programMilliseconds_) + " /Until:" + holdName_;
}

void SlowRemovalStory::LayOut() {
  install_.reset();
  area_.Empty();
  install_ = std::make_unique<Installation>(area_, log_);
  Section& section = install_->NewSection("Demo Writer Installation")
                         .MadeDir(app_)
                         .File(app_ + "\\DW.EXE")
                         .File(sharedOfThree_)
                         .File(sharedOfFour_)
                         .CreatedValue(kMachineRoot, area_.Key("Created"), "Path", Sz(app_))
                         .Execute(program_, ProgramArguments(), "Clean up");
  // Adds the parts "\Part 001.DAT" to "\Part 040.DAT" to the made directory; %03d keeps the names
  // the same width, so they sort in number order.
  for (int n = 1; n <= kParts; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "\\Part %03d.DAT", n);
    section.File(app_ + name);
  }
  install_->SharedCount(sharedOfThree_, Dword(3));
  install_->SharedCount(sharedOfFour_, Dword(4));
  install_->LayOut();
  // The action log folder is made after the layout and lies outside the installation's files, so a
  // run never removes it.
  CreateDirectoryA(actionLogs_.c_str(), nullptr);
}

std::string SlowRemovalStory::ActionLog(const std::string& actionLogName) const {
  return actionLogs_ + "\\" + actionLogName;
}

std::string SlowRemovalStory::Arguments(const std::string& actionLogName, bool silent) const {
  return std::string(silent ? "/Z /S /L" : "/Z /L") + Quoted(ActionLog(actionLogName)) + " " + Quoted(log_);
}

MachineSnapshot SlowRemovalStory::Snapshot() const {
  MachineSnapshot snapshot =
      TakeSnapshot(area_.directory(), {area_.key(), installation::LauncherKeyPath(log_)}, {area_.key()});
  for (auto entry = snapshot.begin(); entry != snapshot.end();) {
    // Every entry whose key contains the action log folder's path is dropped, because those logs
    // differ from run to run; erase hands back the next entry, so the loop goes on without
    // skipping one.
    entry = entry->first.find(actionLogs_) != std::string::npos ? snapshot.erase(entry) : std::next(entry);
  }
  return snapshot;
}

}  // namespace dellwyn::testing
