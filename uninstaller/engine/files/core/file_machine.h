// What the removal of files and directories asks of the machine. The Win32 side answers
// from the real file system; tests answer from a fake one, and a preview can record what
// would be done instead of doing it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/core/action_journal.h"

namespace dellwyn {

struct DirectoryEntry {
  std::string name;
  bool directory = false;
  bool link = false;  // a junction or symbolic link: what it points to is not part of the tree
};

// What a path names, whatever its spelling: two paths name the same file or directory
// exactly when their volume and file number are equal ("C:\WINDOWS", "c:\windows.",
// "C:\APP\..\WINDOWS" and "C:\WINDOWS\SYSTEM32\.." are one directory).
struct FileIdentity {
  std::uint32_t volume = 0;
  std::uint64_t file = 0;
  bool directory = false;
  bool link = false;  // the path's last component is a junction or symbolic link

  bool SameAs(const FileIdentity& other) const { return volume == other.volume && file == other.file; }
};

// How the deletion of a file ended. Only a file in use may be tried again at the next start
// of Windows; the other failures would fail then too, or delete what should stay.
enum class FileErasure {
  kErased,
  kMissing,      // no such file
  kInUse,        // another program holds it open (a sharing or lock violation)
  kDenied,       // access is denied: read-only, or not the user's to delete
  kIsDirectory,  // the path names a directory
  kFailed,       // any other reason
  // Refused, nothing touched: a folder on the way is a link (or the path names a link the
  // system cannot remove without what it leads to), ...
  kRefusedLink,
  // ... or a folder on the way, or the file, was replaced between being looked up and opened.
  kRefusedChanged,
};

inline bool Refused(FileErasure erasure) {
  return erasure == FileErasure::kRefusedLink || erasure == FileErasure::kRefusedChanged;
}

// How a copy to a name no file may have yet ended.
enum class NewFileCopy {
  kCopied,
  kNameTaken,  // a file of that name exists (maybe made a moment ago): nothing was written
  kFailed,
};

class FileMachine : public NoteTaker {
 public:
  virtual ~FileMachine() = default;

  // Looking.
  virtual bool FileExists(const std::string& path) = 0;
  // What the path names; when its last component is a link, `link` says so (the numbers are
  // the link's own where the system can open a link itself). Nothing when there is no such
  // file or directory, or it cannot be opened.
  virtual std::optional<FileIdentity> Identify(const std::string& path) = 0;
  // The same without the volume (`volume` is 0): paths whose numbers differ name different
  // things, and only a match needs Identify to tell whether both lie on one volume. Where the
  // volume costs much to learn (a request to another process under Wine), telling most
  // things apart by their number alone saves that cost.
  virtual std::optional<FileIdentity> IdentifyWithoutVolume(const std::string& path) = 0;
  // The entries that match `pattern` (a directory, a backslash and a name that may hold
  // "*" and "?"), "." and ".." included when the system lists them.
  virtual std::vector<DirectoryEntry> List(const std::string& pattern) = 0;
  // The path with each component in its short (8.3) or long form.
  virtual std::string NormalizePath(const std::string& path, bool longForm) = 0;
  // The Windows and system directories, without a trailing backslash.
  virtual std::string WindowsDirectory() = 0;
  virtual std::string SystemDirectory() = 0;
  // Folders no removal may take (drive roots, program files, the shell's folders ...),
  // as the system names them.
  virtual std::vector<std::string> ProtectedDirectories() = 0;
  // The whole file, or nothing when it cannot be read.
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
  // Whether the Recycle Bin of the user running the removal takes files from this directory
  // now: its drive has a bin and the bin is on.
  virtual bool CanRecycle(const std::string& directory) = 0;

  // Changing. Each returns whether (or how) it was done.
  virtual FileErasure EraseFile(const std::string& path) = 0;
  virtual bool SetNormalAttributes(const std::string& path) = 0;
  virtual bool EraseDirectory(const std::string& path) = 0;
  // Removes the directory, as EraseDirectory does, when it is empty and may go with the
  // attributes it has; false when not, which is no failure: the caller then empties it and
  // clears its attributes first (what a tree removal meets most is an empty directory).
  virtual bool EraseDirectoryIfEmpty(const std::string& path) = 0;
  // Copies over an existing file.
  virtual bool CopyOver(const std::string& from, const std::string& to) = 0;
  // Copies to a file that must not exist yet: the name is taken in the same step that
  // creates the file, so a file made there meanwhile is never written over.
  virtual NewFileCopy CopyToNewFile(const std::string& from, const std::string& to) = 0;
  // Appends to the file, creating it when it does not exist.
  virtual bool AppendToFile(const std::string& path, const std::string& text) = 0;
  // Writes key=value into a section of an INI file.
  virtual bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& value) = 0;
  // The NT family's delayed move at the next start of Windows; an empty `to` deletes.
  virtual bool MoveAtNextStart(const std::string& from, const std::string& to) = 0;
  // Moves files of one directory (bare names) to the user's Recycle Bin in one operation,
  // without asking or showing anything. For each name, whether it is in the bin now; a file
  // that is not stays where it was. Where CanRecycle says no, nothing is handed to the bin:
  // the shell would delete such files for good.
  virtual std::vector<bool> Recycle(const std::string& directory, const std::vector<std::string>& names) = 0;

  // Tells the shell, without waiting for it, that the directory's contents changed, or that
  // the directory is gone (nothing when it cannot be told).
  virtual void AnnounceChangedDirectory(const std::string& path) = 0;
  virtual void AnnounceRemovedDirectory(const std::string& path) = 0;
};

// Passes the looking calls on to another machine: the base of the wrappers (journaling,
// recording). The changing calls stay pure here, and so does Note: each wrapper implements
// them itself, so that a new changing call does not build until every wrapper has decided what
// to do with it (docs/uninstaller-structure.md).
class ForwardingFileMachine : public FileMachine {
 public:
  explicit ForwardingFileMachine(FileMachine& inner) : inner_(inner) {}

  bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
  std::optional<FileIdentity> Identify(const std::string& path) override { return inner_.Identify(path); }
  std::optional<FileIdentity> IdentifyWithoutVolume(const std::string& path) override {
    return inner_.IdentifyWithoutVolume(path);
  }
  std::vector<DirectoryEntry> List(const std::string& pattern) override { return inner_.List(pattern); }
  std::string NormalizePath(const std::string& path, bool longForm) override {
    return inner_.NormalizePath(path, longForm);
  }
  std::string WindowsDirectory() override { return inner_.WindowsDirectory(); }
  std::string SystemDirectory() override { return inner_.SystemDirectory(); }
  std::vector<std::string> ProtectedDirectories() override { return inner_.ProtectedDirectories(); }
  std::optional<std::string> ReadFile(const std::string& path) override { return inner_.ReadFile(path); }
  bool CanRecycle(const std::string& directory) override { return inner_.CanRecycle(directory); }

  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override = 0;

 protected:
  FileMachine& inner() { return inner_; }

 private:
  FileMachine& inner_;
};

}  // namespace dellwyn
