// The removal of files answered by the running Windows system.
#pragma once

#include "file_machine.h"

namespace dellwyn {

// This machine acts on the real file system: the first group of calls reads it, the second changes
// it, and the last two tell the shell what changed.
class Win32FileMachine : public FileMachine {
 public:
  bool FileExists(const std::string& path) override;
  std::optional<FileIdentity> Identify(const std::string& path) override;
  std::optional<FileIdentity> IdentifyWithoutVolume(const std::string& path) override;
  std::vector<DirectoryEntry> List(const std::string& pattern) override;
  std::string NormalizePath(const std::string& path, bool longForm) override;
  std::string WindowsDirectory() override;
  std::string SystemDirectory() override;
  std::vector<std::string> ProtectedDirectories() override;
  std::optional<std::string> ReadFile(const std::string& path) override;
  // Recycle depends on this answer so that it never passes files to a bin that would delete them
  // for good.
  bool CanRecycle(const std::string& directory) override;

  // The result says how the deletion ended, so a caller can retry at the next start only a file
  // that was in use.
  FileErasure EraseFile(const std::string& path) override;
  bool SetNormalAttributes(const std::string& path) override;
  bool EraseDirectory(const std::string& path) override;
  bool CopyOver(const std::string& from, const std::string& to) override;
  // This copy gives kNameTaken rather than overwrite a file that appeared under `to`.
  NewFileCopy CopyToNewFile(const std::string& from, const std::string& to) override;
  bool AppendToFile(const std::string& path, const std::string& text) override;
  bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override;
  // An empty `to` schedules a deletion rather than a move.
  bool MoveAtNextStart(const std::string& from, const std::string& to) override;
  std::vector<bool> Recycle(const std::string& directory, const std::vector<std::string>& names) override;

  void AnnounceChangedDirectory(const std::string& path) override;
  void AnnounceRemovedDirectory(const std::string& path) override;
};

}  // namespace dellwyn
