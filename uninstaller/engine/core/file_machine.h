// What the removal of files and directories asks of the machine. The Win32 side answers
// from the real file system; tests answer from a made-up one, and a dry run can record what
// would be done instead of doing it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dellwyn {

struct DirectoryEntry {
  std::string name;
  bool directory = false;
  bool link = false;  // a junction or symbolic link: what it points to is not part of the tree
};

class FileMachine {
 public:
  virtual ~FileMachine() = default;

  // Looking.
  virtual bool FileExists(const std::string& path) = 0;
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

  // Changing. Each returns true when it was done.
  virtual bool EraseFile(const std::string& path) = 0;
  virtual bool SetNormalAttributes(const std::string& path) = 0;
  virtual bool EraseDirectory(const std::string& path) = 0;
  // Copies over an existing file.
  virtual bool CopyOver(const std::string& from, const std::string& to) = 0;
  // Appends to the file, creating it when it does not exist.
  virtual bool AppendToFile(const std::string& path, const std::string& text) = 0;
  // Writes key=value into a section of an INI file.
  virtual bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                                  const std::string& value) = 0;
  // The NT family's delayed move at the next start of Windows; an empty `to` deletes.
  virtual bool MoveAtNextStart(const std::string& from, const std::string& to) = 0;

  // Tells the shell that a file or directory is gone (nothing when it cannot be told).
  virtual void AnnounceDeleted(const std::string& path) = 0;
  virtual void AnnounceRemovedDirectory(const std::string& path) = 0;
};

}  // namespace dellwyn
