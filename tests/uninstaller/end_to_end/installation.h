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
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "items_win32.h"
#include "scratch_area_win32.h"

namespace dellwyn::testing {

// Registry data as the log writes it, and as the registry holds it.
struct RegData {
  int typeNumber = 0;              // "RegDB Type: ", the log's type number
  std::vector<std::string> texts;  // one "RegDB Val: " or "RegDB Old: " line each
  State stored;                    // the value's registry type and bytes
};
RegData Sz(const std::string& text);
RegData ExpandSz(const std::string& text);
RegData MultiSz(const std::vector<std::string>& texts);
RegData Dword(std::int32_t number);
// `text` as the log writes it ("0A 1b FF"), `bytes` as the registry holds it.
RegData Binary(const std::string& text, const std::string& bytes);

// A file line: "File Copy: ", or "File Overwrite: " for a file that was there before.
struct FileRecord {
  explicit FileRecord(std::string filePath) : path(std::move(filePath)) {}
  std::string path;
  std::string backup;          // "Backup Copy: " (the file as it was before); empty: none
  bool overwrite = false;      // "File Overwrite: "
  bool counted = true;         // false: "Shared DLL counter ignored:" before the line
  bool selfRegisters = false;  // "Self-Register: " after the line
  std::string image;           // a program or library copied into place; empty: a text of its own
};

struct MadeDirRecord { std::string path; };
// "File Tree: " with the directory and "\*.*": a directory installed with all it holds.
struct FileTreeRecord { std::string path; };
struct CreatedValueRecord { std::uint32_t root; std::string key; std::string name; RegData data; };
struct ChangedValueRecord { std::uint32_t root; std::string key; std::string name; RegData old; RegData data; };
struct TreeRecord { std::uint32_t root; std::string key; };
struct IniFileRecord { std::string path; };
struct IniEntryRecord {
  std::string file;
  std::string section;
  std::string key;
  std::string value;
  std::optional<std::string> old;  // "INI Old: "; none: the entry is new
};
// "Create Service: ": a running service of the tests' own program, copied to `program` (not
// logged) or, when that is empty, run from where it was built.
struct ServiceRecord { std::string name; std::string program; };
// "Execute Path: " with the program, a space and the arguments when there are any.
struct ExecuteRecord { std::string program; std::string arguments; std::string displayName; };
struct IconRecord { std::string group; std::string name; std::string command; };
// A line written as it stands ("Per-User ID: {...}", "Delete in-use files: On").
struct PlainLine { std::string text; };

using Record = std::variant<FileRecord, MadeDirRecord, FileTreeRecord, CreatedValueRecord, ChangedValueRecord,
                            TreeRecord, IniFileRecord, IniEntryRecord, ServiceRecord, ExecuteRecord, IconRecord,
                            PlainLine>;

// One run of the installation program.
class Section {
 public:
  enum class CharacterSet { Oem, Ansi };  // the header's "*** " or "***  "
  Section(std::string title, CharacterSet characterSet) : title_(std::move(title)), characterSet_(characterSet) {}

  Section& Line(const std::string& text);
  Section& MadeDir(const std::string& path);
  Section& FileTree(const std::string& path);
  Section& File(const std::string& path);
  Section& File(FileRecord record);
  Section& FileWithBackup(const std::string& path, const std::string& backup);
  // "File Overwrite: " with its backup: a file of the machine that the installation replaced.
  Section& OverwrittenFile(const std::string& path, const std::string& backup);
  // A copy of `image` (a component of the tests) that registers itself.
  Section& SelfRegisteringFile(const std::string& path, const std::string& image);
  // A copy of the program `image`, such as the uninstaller itself.
  Section& ProgramFile(const std::string& path, const std::string& image);
  Section& CreatedValue(std::uint32_t root, const std::string& key, const std::string& name, RegData data);
  Section& ChangedValue(std::uint32_t root, const std::string& key, const std::string& name, RegData old,
                        RegData data);
  Section& Tree(std::uint32_t root, const std::string& key);
  Section& IniFile(const std::string& path);
  Section& IniEntry(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value, std::optional<std::string> old = std::nullopt);
  Section& Service(const std::string& name, const std::string& program = std::string());
  Section& Execute(const std::string& program, const std::string& arguments, const std::string& displayName);
  Section& Icon(const std::string& group, const std::string& name, const std::string& command);

  // The section as the log holds it, lines ended by CR LF.
  std::string Text() const;
  const std::vector<Record>& records() const { return records_; }

 private:
  std::string title_;
  CharacterSet characterSet_;
  std::vector<Record> records_;
};

class Installation {
 public:
  // The log goes to `logPath` (long form, inside the area).
  Installation(ScratchArea& area, std::string logPath);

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
  std::string LogText() const { return LogText(sections_.size()); }
  // The log as it is after a rollback of the latest sections: its first `sections` only.
  std::string LogText(std::size_t sections) const;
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
  void Note(const Item& item, const std::optional<State>& state, bool canary = false);
  void MakeDirectories(const std::string& path);
  void MakeKeys(std::uint32_t root, const std::string& key);
  void WriteFileOf(const std::string& path, const std::string& contents);
  void SetValue(std::uint32_t root, const std::string& key, const std::string& name, const State& state,
                bool canary = false);
  void LayOutRecord(const Record& record, std::size_t sectionNumber);
  void LayOutFile(const FileRecord& record, std::size_t sectionNumber);
  void LayOutService(const std::string& name);
  void LayOutCanaries();

  ScratchArea& area_;
  std::string logPath_;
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
