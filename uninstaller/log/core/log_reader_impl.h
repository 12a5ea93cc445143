#pragma once

// The log reader's working state, shared by the files that handle the item kinds.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/canonical_path.h"
#include "text/character_scan.h"
#include "log/core/install_log.h"
#include "log/core/log_line_reader.h"
#include "log/core/log_machine.h"
#include "log/core/log_reader.h"
#include "text/log_text.h"
#include "log/core/directory_index.h"
#include "log/core/record_index.h"

namespace dellwyn {

// Files and other records found by their path.
template <typename Item>
std::optional<std::size_t> FindByPath(const std::vector<Item>& list, const RecordIndex& index,
                                      const std::string& path) {
  return index.Find(RecordIndex::HashOf(path),
                    [&](std::size_t record) { return SameBytesIgnoringCase(list[record].path, path); });
}

// The record for which `same(record)` holds, found through `index` under `hash`; when there is
// none, the record `make()` builds is added and indexed. Returns its number and whether it
// was there before.
template <typename Item, typename Same, typename Make>
std::pair<std::size_t, bool> FindOrAdd(std::vector<Item>& list, RecordIndex& index, std::uint64_t hash,
                                       Same same, Make make) {
  if (const std::optional<std::size_t> found =
          index.Find(hash, [&](std::size_t record) { return same(list[record]); })) {
    return {*found, true};
  }
  list.push_back(make());
  index.Add(hash, list.size() - 1);
  return {list.size() - 1, false};
}

// Whether a created or changed registry value has these keys.
inline auto SameRegistryValue(const std::string& key, const std::string& valueName, const std::string& rootText) {
  // The texts are held by pointer: the caller's strings outlive every use of the test.
  return [k = &key, n = &valueName, r = &rootText](const auto& item) {
    return SameBytesIgnoringCase(item.key, *k) && SameBytesIgnoringCase(item.valueName, *n) &&
           SameBytesIgnoringCase(item.rootText, *r);
  };
}

// What the main loop does after a handler.
enum class Step {
  ReadNext,      // the handler used every line it read: read the next one
  HandleLine,    // the current line did not belong to the handler: handle it next
  Fail,          // reading fails; the message has been shown
};

class LogReader {
 public:
  LogReader(InstallLog& log, LogMachine& machine, LogReaderUi& ui, const ReadingSettings& settings);
  int Read(const std::string& logPath, std::string& appDir);

 private:
  // Lines.
  void NextLine();
  bool LineIs(const char* prefix) const;          // prefix compared over its own length
  bool LineEquals(const char* text) const;        // the whole line
  std::string ValueAfter(const char* prefix) const;
  // A value that names something on the machine (a path, an INI section or key, a registry
  // key or value name, a service, program, group or icon), in the ANSI character set: names
  // from OEM sections are converted before they are compared or stored, so that the same
  // name logged in an OEM and an ANSI section is one record. Data (stamps, link texts,
  // registry data, INI values, report fields) stays as written.
  std::string Ansi(const std::string& value);
  void StartSection(const std::string& headerLine);

  // Steps of reading.
  void Prepare(const std::string& logPath, std::string& appDir);
  Step ReadHeader();
  Step MainLoop();
  Step HandleItemLine();
  void UpdateLoadingProgress();
  void SetTitle(const std::string& text);
  Step Failure(int textNumber, int captionNumber);

  // Item kinds: a line of a kind begins with its prefix (or, where the kind says so, is
  // that text and no more) and is handled by its handler, which is given the kind.
  struct ItemKind {
    const char* prefix;
    Step (LogReader::*handle)(const ItemKind& kind);
    bool wholeLine = false;
    std::string InstallLog::*field = nullptr;  // the model's field a KeepValue kind fills
  };
  // The kinds in the order they are tested; the first that fits handles the line.
  static const ItemKind kItemKinds[];
  Step FileLine(const ItemKind& kind);
  // A file line with the lines of its group, as read.
  struct FileGroup {
    std::string kind;        // the line's prefix
    std::string recordLine;  // the file line as written
    std::string path;        // in the ANSI character set
    bool pattern = false;    // the path names the files of its folder that match
    std::string stamp;
    std::optional<std::string> linkInfo;
    std::optional<std::string> backup;   // an empty one names no backup
    Step after = Step::HandleLine;       // the step after the group: its last line is read
  };
  struct FileDisposition {
    enum Kind { kDropped, kUnremoved, kCheckOnly, kRemovable } kind = kDropped;
    bool inSystemDirectory = false;
    bool overwriteUnshared = false;  // an overwritten file without a shared counter
  };
  FileGroup ReadFileGroup(const char* prefix);
  FileDisposition DisposeOf(const FileGroup& group);
  void MergeFileRecord(const FileGroup& group, const FileDisposition& disposition);
  Step FileEdit(const ItemKind& kind);
  Step CreateService(const ItemKind& kind);
  Step AddDevice(const ItemKind& kind);
  Step SelfRegister(const ItemKind& kind);
  Step RegistryValue(const ItemKind& kind);
  Step RegistryTree(const ItemKind& kind);
  Step IniNew(const ItemKind& kind);
  Step IniEntry(const ItemKind& kind);
  Step Execute(const ItemKind& kind);
  Step Icon(const ItemKind& kind);
  Step SubSystem(const ItemKind& kind);
  Step MadeDir(const ItemKind& kind);
  Step FileTree(const ItemKind& kind);
  Step Section(const ItemKind& kind);
  Step Source(const ItemKind& kind);
  Step KeepValue(const ItemKind& kind);
  Step AdminRights(const ItemKind& kind);
  Step PerUser(const ItemKind& kind);
  Step DeleteInUse(const ItemKind& kind);
  Step RestorePoint(const ItemKind& kind);
  Step Title(const ItemKind& kind);
  Step Ignore(const ItemKind& kind);

  // Helpers of the item kinds.
  // The position of the last backslash of `text` before `end` (npos when there is none),
  // found stepping over double-byte characters, whose second byte may have its code.
  std::size_t LastBackslash(const std::string& text, std::size_t end = std::string::npos) const;
  // The path up to its last backslash (without it); empty when it has none.
  std::string DirectoryOf(const std::string& path) const;
  bool OnRemovableDrive(const std::string& path) const;
  // Whether the file lies directly in a system directory: its directory is compared with
  // them as what it is, not as text, so that no spelling makes a system file a private one.
  bool InSystemDirectory(const std::string& path);
  // What a directory is: its long form in capitals and, when the machine can tell, its
  // number on its volume, asked once per directory; its whole identity is asked only when
  // another directory of the same number is met.
  struct DirectoryKey {
    std::string path;
    std::string longForm;
    std::optional<std::string> number;
    std::optional<std::optional<std::string>> identity;  // once asked for
  };
  DirectoryKey& KeyOfDirectory(const std::string& directory);
  DirectoryKey& FindOrAddDirectoryKey(const std::string& directory);
  bool SameDirectory(DirectoryKey& one, DirectoryKey& other);
  const std::optional<std::string>& IdentityOf(DirectoryKey& key);

  // Whether a value of the record that begins with `recordLine` is fit to act on; when it is
  // not, the record is left out and that is noted.
  bool Canonical(const std::string& path, PathKind kind, const std::string& recordLine);
  bool CanonicalKey(const std::string& key, const std::string& recordLine);
  bool NulFree(const std::string& name, const std::string& recordLine);
  void NoteDropped(const std::string& recordLine, const std::string& reason);
  void RecordUnremovedFile(const std::string& path, const std::string& stamp,
                           const std::optional<std::string>& linkInfo, bool inSystemDirectory);
  void RecordCheckFile(const std::string& path, const std::string& stamp,
                       const std::optional<std::string>& linkInfo);
  FileItem& AddFileRecord(std::vector<FileItem>& list, RecordIndex& index, const std::string& path);
  static bool AcceptableDirectory(const std::string& dir);
  // The backslashes of the path (the separators of its components), whole characters only.
  std::size_t Backslashes(const std::string& path) const;
  // The directory index with every directory record in it, also those added elsewhere.
  DirectoryIndex& Directories();
  bool IniFileWorthRecording(const std::string& path);

  InstallLog& log_;
  LogMachine& machine_;
  LogReaderUi& ui_;
  const ReadingSettings settings_;
  std::unique_ptr<ByteSource> file_;
  std::uint64_t loadingPosition_ = 0;
  std::unique_ptr<LogLineReader> lines_;
  std::string line_;

  std::string* appDir_ = nullptr;
  bool oemSection_ = false;
  bool nonSystemMark_ = false;
  bool countMark_ = true;
  bool adminChecked_ = false;
  bool removableA_ = false;
  bool removableB_ = false;
  std::vector<DirectoryKey> systemDirectoryKeys_;
  std::unordered_map<std::string, DirectoryKey> directoryKeys_;  // by the directory as written, in capitals
  std::string lastDirectory_;           // the directory KeyOfDirectory was asked for last
  DirectoryKey* lastKey_ = nullptr;     // and its key
  LeadBytes leadBytes_;  // the machine's answers, asked once

  RecordIndex fileIndex_;
  RecordIndex systemFileIndex_;
  RecordIndex checkFileIndex_;
  RecordIndex iniEntryIndex_;
  RecordIndex regValueIndex_;
  RecordIndex regOldValueIndex_;
  // The short lists are indexed too: a log may hold thousands of services or key trees.
  RecordIndex serviceIndex_;
  RecordIndex editIndex_;
  RecordIndex iniFileIndex_;
  RecordIndex executeIndex_;
  RecordIndex iconIndex_;
  RecordIndex regTreeIndex_;
  DirectoryIndex dirIndex_;
  std::size_t indexedDirs_ = 0;  // directory records in dirIndex_
  // Records whose path holds a "~": their long form may differ from the path itself.
  std::vector<std::pair<std::vector<FileItem>*, std::size_t>> shortNamedFiles_;
};

}  // namespace dellwyn
