// An installation as an end-to-end test tells it: sections of records of every kind the
// installation log knows. The description is written out as INSTALL.LOG in the log's own
// format, and laid out in the test's scratch area the way the installation program would have
// left the machine: files with contents of their own (so that a restored backup is
// recognisable), backups, directories, registry values with their old data, INI entries,
// SharedDLLs counts, services, self-registering components, programs to run at removal, and
// the launcher and per-user keys. Beside everything logged it puts canaries, things the
// installation did not make that must survive the uninstall:
//   - a file "Not Logged.txt" in every directory that holds something logged,
//   - a value "Not Logged" in every key that holds a logged value, and in the scratch keys,
//   - a key beside every logged key tree,
//   - an entry "Not Logged" in every section that holds a logged INI entry,
//   - an item "Not Logged" in every program group that holds a logged icon,
//   - a SharedDLLs count of an unrelated file, and a service that is not logged.
// A directory installed as a file tree holds files of its own that no line names, and no canary.
// A directory or key that the installation made and filled alone is declared with
// NothingElseIn, so that it may go as a whole.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "installation_layout_win32.h"
#include "items_win32.h"
#include "logged_installation.h"
#include "scratch_area_win32.h"

namespace dellwyn::testing {

// The installation's records and sections, and how the log writes them, are the ones the
// demo and the benchmarks use too.
using installation::Binary;
using installation::ChangedValueRecord;
using installation::CreatedValueRecord;
using installation::Dword;
using installation::ExecuteRecord;
using installation::ExpandSz;
using installation::FileRecord;
using installation::FileTreeRecord;
using installation::IconRecord;
using installation::IniEntryRecord;
using installation::IniFileRecord;
using installation::MadeDirRecord;
using installation::MultiSz;
using installation::PlainLine;
using installation::Record;
using installation::RegData;
using installation::Section;
using installation::ServiceRecord;
using installation::Sz;
using installation::TreeRecord;

class Installation {
 public:
  // The log goes to `logPath` (long form, inside the area).
  Installation(ScratchArea& area, std::string logPath);
  ~Installation();

  // A new section whose "Title: " line is `title`.
  Section& NewSection(const std::string& title, Section::CharacterSet characterSet = Section::CharacterSet::Oem);

  // Things beside the log's records that the story needs laid out:
  void UnloggedFile(const std::string& path);  // a file the installation did not log
  void NothingElseIn(const Item& directoryOrKey);  // no canary in it: it may go as a whole
  void SharedCount(const std::string& filePath, const RegData& count);
  void LauncherKey();  // the launcher key of the log
  // The per-user application manager: a call recorder at `program`, named by the TovUser key.
  void PerUserManager(const std::string& program);

  // Makes everything the description holds, then writes the log.
  void LayOut();

  const std::string& logPath() const { return logPath_; }
  std::string LogText() const { return installation::LogText(sections_); }
  // The log as it is after a rollback of the latest sections: its first `sections` only.
  std::string LogText(std::size_t sections) const { return installation::LogText(sections_, sections); }
  // HKEY_LOCAL_MACHINE's launcher key of this log.
  std::string LauncherKeyPath() const;

  // What the layout left, item by item (canaries included), and which of the items are canaries.
  const std::map<Item, State>& laidOut() const { return laidOut_; }
  std::optional<State> LaidOut(const Item& item) const;
  const std::set<Item>& canaries() const { return canaries_; }

  // The texts the tests' program manager gives: "GROUPS" and every group of a logged icon,
  // each group with a canary item.
  std::map<std::string, std::string> ProgramManagerReplies() const;
  static constexpr char kCanaryName[] = "Not Logged";

 private:
  class Notes;  // notes what the layout makes

  void Note(const Item& item, const std::optional<State>& state, bool canary = false);
  // A value "Not Logged" holding `text`, made by the layout and marked as a canary.
  void CanaryValue(std::uint32_t root, const std::string& key, const std::string& text);
  // What the layout leaves to the installation: the places of canaries, services, programs.
  void LayingOut(const Record& record);
  void LayOutCanaries();

  ScratchArea& area_;
  std::string logPath_;
  std::unique_ptr<Notes> notes_;
  std::unique_ptr<installation::InstallationLayout> layout_;
  std::vector<Section> sections_;
  std::set<std::string> unloggedFiles_;
  std::set<Item> nothingElseIn_;
  std::vector<std::pair<std::string, RegData>> sharedCounts_;
  bool launcherKey_ = false;
  std::string perUserManager_;

  std::map<Item, State> laidOut_;
  std::set<Item> canaries_;
  std::set<Item> loggedPlaces_;  // directories and keys that hold something logged
  std::vector<Item> trees_;      // logged key trees
  std::set<Item> iniSections_;   // the canary entry of every section with a logged entry
  bool anyService_ = false;
};

// A file's or INI entry's state: its text.
State Text(const std::string& text);

}  // namespace dellwyn::testing
