// The folders no removal may take, known by what they are rather than by how they are spelled:
// a directory is judged by its identity on the machine, so "C:\.", "C:\APP\..\WINDOWS",
// "C:\WINDOWS." or a short name reach the same verdict as the plain name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/files/core/file_machine.h"

namespace dellwyn {

enum class DirectoryVerdict {
  kRemovable,
  kMissing,      // nothing of that name exists: there is nothing to remove
  kProtected,    // a protected folder, one that holds one, or the Windows directory or below
  kThroughLink,  // a directory above it is a link: the path leads somewhere else than it says
  kLink,         // the directory itself is a link
  kUnknown,      // it exists, but what it is cannot be found out
};

// Why a directory is refused, for the action log (empty for kRemovable and kMissing).
const char* RefusalReason(DirectoryVerdict verdict);

class ProtectedFolders {
 public:
  // `programFilesParent` is one more folder to protect (empty when unknown).
  ProtectedFolders(FileMachine& machine, std::string programFilesParent);

  // What the removal of the directory (its files, or the tree below it) may do.
  DirectoryVerdict Judge(const std::string& directory);

 private:
  // A folder known first by its number alone; its whole identity, volume included, is asked
  // for only when another folder of the same number is met, as the volume can cost much
  // more to learn than the number and most folders differ in their numbers.
  struct Folder {
    std::string path;
    FileIdentity number;  // without the volume
    std::optional<std::optional<FileIdentity>> whole;  // once asked for
  };
  // The protected folders and every folder above them, and the Windows directory: numbered
  // once, when the first directory is judged.
  void Learn();
  std::optional<Folder> Numbered(const std::string& path);
  bool Same(Folder& one, Folder& other);
  const std::optional<FileIdentity>& Whole(Folder& folder);
  bool IsProtected(Folder& folder);
  bool IsWindows(Folder& folder);

  FileMachine& machine_;
  std::string programFilesParent_;
  bool learnt_ = false;
  std::vector<Folder> protected_;
  std::optional<Folder> windows_;
};

}  // namespace dellwyn
