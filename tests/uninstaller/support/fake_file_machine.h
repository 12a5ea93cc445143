#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "file_machine.h"

namespace dellwyn {

// A made-up file system for the removal of files: files and directories by path (letter case
// ignored), files in use that cannot be deleted or overwritten, read-only files that cannot be
// deleted until their attributes are cleared ("attributes" changes), links, and a record of every
// change asked for, in order ("delete C:\A", "schedule C:\A -> ", "rmdir C:\D", ...).
class FakeFileMachine : public FileMachine {
 public:
  std::string windowsDirectory = "C:\\WINDOWS";
  std::string systemDirectory = "C:\\WINDOWS\\SYSTEM32";
  std::vector<std::string> protectedDirectories;
  std::map<std::string, std::string> shortNames;  // long path -> short path (whole paths)

  void AddFile(const std::string& path, const std::string& content = "x", bool inUse = false);
  // A file that cannot be deleted until its attributes are set to normal.
  void MakeReadOnly(const std::string& path);
  void AddDirectory(const std::string& path);
  // A directory entry that is a link to elsewhere.
  void AddLink(const std::string& path);
  bool HasFile(const std::string& path) const;
  bool HasDirectory(const std::string& path) const;
  std::string Content(const std::string& path) const;
  bool IsInUse(const std::string& path) const;
  bool IsReadOnly(const std::string& path) const;
  bool IsLink(const std::string& path) const;

  std::vector<std::string> changes;

  bool FileExists(const std::string& path) override;
  std::vector<DirectoryEntry> List(const std::string& pattern) override;
  std::string NormalizePath(const std::string& path, bool longForm) override;
  std::string WindowsDirectory() override { return windowsDirectory; }
  std::string SystemDirectory() override { return systemDirectory; }
  std::vector<std::string> ProtectedDirectories() override { return protectedDirectories; }
  std::optional<std::string> ReadFile(const std::string& path) override;

  bool EraseFile(const std::string& path) override;
  bool SetNormalAttributes(const std::string& path) override;
  bool EraseDirectory(const std::string& path) override;
  bool CopyOver(const std::string& from, const std::string& to) override;
  bool AppendToFile(const std::string& path, const std::string& text) override;
  bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& value) override;
  bool MoveAtNextStart(const std::string& from, const std::string& to) override;
  void AnnounceDeleted(const std::string& path) override;
  void AnnounceRemovedDirectory(const std::string& path) override;

 private:
  struct File {
    std::string path;
    std::string content;
    bool inUse = false;
    bool readOnly = false;
  };
  static std::string Key(const std::string& path);
  std::map<std::string, File> files_;
  std::map<std::string, std::string> directories_;  // key -> path as added
  std::set<std::string> links_;
};

// "*" and "?" matching of one file name, letter case ignored.
bool MatchesWildcard(const std::string& name, const std::string& pattern);

}  // namespace dellwyn
