/*
 * Builds the installation that the interrupted-uninstall tests remove, and gives the fixed command
 * that runs over it. TellInstallation describes it to an Installation: three made directories, the
 * numbered files, created and changed registry values, a key tree, two INI entries, a SharedDLLs
 * count and the launcher key. LayOut drops the previous Installation, empties the scratch area and
 * lays a fresh one out at the same paths, so it must come before each run. Snapshot reads back
 * what a run left behind.
 */
#include "interrupted_uninstall_story_win32.h"

#include <cstdio>

#include "dellwyn_runs_win32.h"
#include "items_win32.h"

namespace dellwyn::testing {
namespace {

// With DW.EXE and SHARED.DLL, 300 files: enough that a kill at a random moment mostly lands
// among them, few enough that a run stays short.
constexpr int kParts = 178;
constexpr int kTables = 80;
constexpr int kFonts = 40;

// Pads the number to three digits and joins the name to the directory with a backslash: stem
// "Part" and number 7 give "<directory>\Part 007.DAT". The 32-byte buffer holds the longest stem
// used here; snprintf truncates a longer name rather than overflow.
std::string Numbered(const std::string& directory, const char* stem, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "%s %03d.DAT", stem, number);
  return directory + "\\" + name;
}

}  // namespace

InterruptedUninstallStory::InterruptedUninstallStory(ScratchArea& area)
    : area_(area),
      app_(area / "Demo Writer"),
      log_(app_ + "\\INSTALL.LOG"),
      sharedFile_(app_ + "\\SHARED.DLL"),
      actionLog_(area / "Uninstall Actions.txt") {}

InterruptedUninstallStory::~InterruptedUninstallStory() = default;

void InterruptedUninstallStory::TellInstallation(Installation& install) const {
  const std::string data = app_ + "\\Data";
  const std::string fonts = data + "\\Fonts";
  const std::string created = area_.Key("Created");
  const std::string changed = area_.Key("Changed");
  const std::string ini = area_ / "Settings\\DEMO.INI";
  Section& section = install.NewSection("Demo Writer Installation")
                         .MadeDir(app_)
                         .MadeDir(data)
                         .MadeDir(fonts)
                         .File(app_ + "\\DW.EXE")
                         .File(sharedFile_);
  // Bounds are inclusive, from 1: Part 001 to Part 178, Table 001 to 080, Font 001 to 040.
  for (int n = 1; n <= kParts; ++n) section.File(Numbered(app_, "Part", n));
  for (int n = 1; n <= kTables; ++n) section.File(Numbered(data, "Table", n));
  for (int n = 1; n <= kFonts; ++n) section.File(Numbered(fonts, "Font", n));
  // ChangedValue takes the old value before the new one, so Level went from 1 to 5 and Name from
  // "Old Name" to "Demo Writer".
  section.CreatedValue(kMachineRoot, created, "Path", Sz(app_))
      .CreatedValue(kMachineRoot, created, "Version", Dword(3))
      .CreatedValue(kMachineRoot, created + "\\Deep", "", Sz("default"))
      .CreatedValue(kUserRoot, created, "Recent", Sz("letter.doc"))
      .ChangedValue(kMachineRoot, changed, "Level", Dword(1), Dword(5))
      .ChangedValue(kUserRoot, changed, "Name", Sz("Old Name"), Sz("Demo Writer"))
      .Tree(kMachineRoot, area_.Key("Recent Documents"))
      .IniEntry(ini, "Options", "Theme", "Dark")
      .IniEntry(ini, "Options", "Size", "12", "10");
  install.NothingElseIn(TheDirectory(data));
  install.NothingElseIn(TheDirectory(fonts));
  install.NothingElseIn(TheKey(kMachineRoot, created + "\\Deep"));
  // A count of 2 means one whole run lowers it to 1 and leaves the file, which the
  // killed-uninstall test asserts of its yardstick run.
  install.SharedCount(sharedFile_, Dword(2));
  install.LauncherKey();
}

void InterruptedUninstallStory::LayOut() {
  // The previous Installation is released before the area is emptied, so only one Installation
  // describes the area at a time.
  install_.reset();
  area_.Empty();
  install_ = std::make_unique<Installation>(area_, log_);
  TellInstallation(*install_);
  install_->LayOut();
}

std::string InterruptedUninstallStory::Arguments() const {
  return "/Z /S /L" + Quoted(actionLog_) + " " + Quoted(log_);
}

MachineSnapshot InterruptedUninstallStory::Snapshot() const {
  // The launcher key path is derived from log_, which never changes, so snapshots from different
  // LayOut rounds cover the same keys.
  MachineSnapshot snapshot = TakeSnapshot(area_.directory(), {area_.key(), installation::LauncherKeyPath(log_)},
                                          {area_.key()});
  // The entry is erased by the "file <path>" text that Describe gives a file item.
  snapshot.erase("file " + actionLog_);
  return snapshot;
}

}  // namespace dellwyn::testing
