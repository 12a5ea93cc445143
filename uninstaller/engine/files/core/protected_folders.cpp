#include "engine/files/core/protected_folders.h"

#include <set>
#include <utility>

#include "engine/files/core/directory_rules.h"

namespace dellwyn {
namespace {

// Shorter than this, a directory is a drive's root ("C:\") or less.
constexpr std::size_t kShortestRemovableDirectory = 4;

}  // namespace

const char* RefusalReason(DirectoryVerdict verdict) {
  switch (verdict) {
    case DirectoryVerdict::kProtected:
      return "a folder of Windows or of its users, or a folder that holds one";
    case DirectoryVerdict::kThroughLink:
      return "the path goes through a link";
    case DirectoryVerdict::kLink:
      return "it is a link, whose contents belong elsewhere";
    case DirectoryVerdict::kUnknown:
      return "what the directory is cannot be found out";
    case DirectoryVerdict::kRemovable:
    case DirectoryVerdict::kMissing:
      break;
  }
  return "";
}

ProtectedFolders::ProtectedFolders(FileMachine& machine, std::string programFilesParent)
    : machine_(machine), programFilesParent_(std::move(programFilesParent)) {}

void ProtectedFolders::Learn() {
  if (learnt_) return;
  learnt_ = true;
  std::vector<std::string> folders = machine_.ProtectedDirectories();
  folders.push_back(machine_.WindowsDirectory());
  folders.push_back(machine_.SystemDirectory());
  if (!programFilesParent_.empty()) folders.push_back(programFilesParent_);
  // A folder that holds a protected one takes it along when it goes, so every folder above
  // a protected one is protected too, up to the drive's root.
  // The folders share most of their ancestors (the drive, the profiles folder, the user's own
  // folder ...): each spelling is numbered once, as each numbering opens the folder.
  std::set<std::string> numbered;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    for (const std::string& step : PathAndItsAncestors(folder)) {
      if (!numbered.insert(step).second) continue;
      if (std::optional<Folder> known = Numbered(step)) protected_.push_back(std::move(*known));
    }
  }
  windows_ = Numbered(machine_.WindowsDirectory());
}

std::optional<ProtectedFolders::Folder> ProtectedFolders::Numbered(const std::string& path) {
  const std::optional<FileIdentity> number = machine_.IdentifyWithoutVolume(path);
  if (!number) return std::nullopt;
  return Folder{path, *number, std::nullopt};
}

const std::optional<FileIdentity>& ProtectedFolders::Whole(Folder& folder) {
  if (!folder.whole) folder.whole = machine_.Identify(folder.path);
  return *folder.whole;
}

// Two folders are one when their numbers agree and so do their volumes. A folder whose whole
// identity can no longer be learnt (gone meanwhile) is taken for the other: the verdict that
// follows refuses rather than removes.
bool ProtectedFolders::Same(Folder& one, Folder& other) {
  if (one.number.file != other.number.file) return false;
  const std::optional<FileIdentity>& first = Whole(one);
  const std::optional<FileIdentity>& second = Whole(other);
  return !first || !second || first->SameAs(*second);
}

bool ProtectedFolders::IsProtected(Folder& folder) {
  for (Folder& known : protected_) {
    if (Same(known, folder)) return true;
  }
  return false;
}

bool ProtectedFolders::IsWindows(Folder& folder) { return windows_ && Same(*windows_, folder); }

DirectoryVerdict ProtectedFolders::Judge(const std::string& directory) {
  const std::string bare = WithoutTrailingBackslash(directory);
  if (bare.size() < kShortestRemovableDirectory || IsShareRoot(bare)) return DirectoryVerdict::kProtected;
  Learn();
  std::optional<Folder> self = Numbered(bare);
  if (!self) return machine_.FileExists(bare) ? DirectoryVerdict::kUnknown : DirectoryVerdict::kMissing;
  if (IsProtected(*self)) return DirectoryVerdict::kProtected;
  // Every directory above it is looked at as the system would reach it with this spelling:
  // none may be the Windows directory (all below it is the system's) or a link, and the first,
  // the root, must be another directory: "D:\." is the root of any drive.
  const std::vector<std::string> steps = PathAndItsAncestors(bare);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    std::optional<Folder> above = Numbered(steps[i]);
    if (!above) {
      // "\\server" and steps below a missing directory name nothing; one that exists and
      // cannot be opened might be a link.
      if (machine_.FileExists(steps[i])) return DirectoryVerdict::kUnknown;
      continue;
    }
    if (i == 0 && Same(*above, *self)) return DirectoryVerdict::kProtected;
    if (IsWindows(*above)) return DirectoryVerdict::kProtected;
    if (above->number.link) return DirectoryVerdict::kThroughLink;
  }
  return self->number.link ? DirectoryVerdict::kLink : DirectoryVerdict::kRemovable;
}

}  // namespace dellwyn
