#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/files/core/file_machine.h"

namespace dellwyn {

// A fake file system for the removal of files: files and directories by path (letter case
// ignored), files in use that cannot be deleted or overwritten, read-only files that cannot be
// deleted until their attributes are cleared ("attributes" changes), files the user may not
// delete, links, other spellings of the same path, and a record of every change asked for, in
// order ("delete C:\A", "schedule C:\A -> ", "rmdir C:\D", ...).
//
// Every file and directory has an identity of its own. A path is resolved as the system would
// resolve it: a spelling given with SameAs stands for its target (so "C:\." can be the root),
// and a link with a target leads there for every path that goes on below it, while the link
// itself is an entry of its own directory. A directory that was never added but holds what
// was added is identified as a directory; it is not listed.
class FakeFileMachine : public FileMachine {
 public:
  // Where the notes the removal leaves with this machine go (none: nowhere).
  ActionJournal* notes = nullptr;
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    if (notes) notes->Action(action, object, outcome, reason);
  }
  std::string windowsDirectory = "C:\\WINDOWS";
  std::string systemDirectory = "C:\\WINDOWS\\SYSTEM32";
  std::vector<std::string> protectedDirectories;
  std::map<std::string, std::string> shortNames;  // long path -> short path (whole paths)
  // Paths whose delayed moves (as `from`) the system refuses to schedule.
  std::set<std::string> unschedulable;
  // Directories (with all below them) whose files the Recycle Bin does not take.
  std::vector<std::string> unrecyclable;
  // The files moved to the Recycle Bin, as named when they went, and the directory of every
  // call that moved files there.
  std::vector<std::string> recycleBin;
  std::vector<std::string> recycleCalls;

  void AddFile(const std::string& path, const std::string& content = "x", bool inUse = false);
  // A file that cannot be deleted until its attributes are set to normal.
  void MakeReadOnly(const std::string& path);
  // A file the user has no right to delete, whatever its attributes.
  void DenyDeletion(const std::string& path);
  void AddDirectory(const std::string& path);
  // A directory entry that is a link; with a target, what lies below the link is the target's.
  void AddLink(const std::string& path, const std::string& target = std::string());
  // `spelling` names what `target` names: "C:\APP\..\WINDOWS" for "C:\WINDOWS".
  void SameAs(const std::string& spelling, const std::string& target);
  // The directory lies on another volume, where it has the number `number` (which may be
  // another's on the first volume).
  void PutOnVolume(const std::string& path, std::uint32_t volume, std::uint64_t number);
  bool HasFile(const std::string& path) const;
  bool HasDirectory(const std::string& path) const;
  std::string Content(const std::string& path) const;
  bool IsInUse(const std::string& path) const;
  bool IsReadOnly(const std::string& path) const;
  bool IsLink(const std::string& path) const;
  // Whether a folder on the way to `path` (not `path` itself) is a link.
  bool PassesThroughLink(const std::string& path) const;

  std::vector<std::string> changes;

  // Makes an append fail, as on a full disk or a path too long: for the path and text it gives
  // none (the append works) or how many bytes of the text land all the same (a disk that filled
  // part way through the write).
  std::function<std::optional<std::size_t>(const std::string& path, const std::string& text)> failAppend;

  // Every file with its content and flags and every directory, one line each, sorted: what a
  // test compares between two runs that should end alike.
  std::vector<std::string> State() const;

  bool FileExists(const std::string& path) override;
  std::optional<FileIdentity> Identify(const std::string& path) override;
  // What Identify says, without the volume.
  std::optional<FileIdentity> IdentifyWithoutVolume(const std::string& path) override;
  std::vector<DirectoryEntry> List(const std::string& pattern) override;
  std::string NormalizePath(const std::string& path, bool longForm) override;
  std::string WindowsDirectory() override { return windowsDirectory; }
  std::string SystemDirectory() override { return systemDirectory; }
  std::vector<std::string> ProtectedDirectories() override { return protectedDirectories; }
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
  // A file in use or not the user's to delete is not taken.
  std::vector<bool> Recycle(const std::string& directory, const std::vector<std::string>& names) override;
  void AnnounceChangedDirectory(const std::string& path) override;
  void AnnounceRemovedDirectory(const std::string& path) override;

 private:
  struct File {
    std::string path;
    std::string content;
    bool inUse = false;
    bool readOnly = false;
    bool denied = false;
  };
  // The path as the fake system resolves it, upper-case, without a trailing backslash.
  std::string Key(const std::string& path) const;
  // True when a file or directory lies directly in the directory `key`.
  bool HoldsSomething(const std::string& key) const;
  // An identity number for the key, given at its first use.
  std::uint64_t NumberOf(const std::string& key);
  std::map<std::string, File> files_;
  std::map<std::string, std::string> directories_;  // key -> path as added
  std::map<std::string, std::string> links_;        // key -> key of the target (empty: none)
  std::map<std::string, std::string> spellings_;    // folded spelling -> key it stands for
  std::map<std::string, std::uint64_t> numbers_;
  std::map<std::string, std::uint32_t> volumes_;  // key -> volume, for those not on the first
};


}  // namespace dellwyn
