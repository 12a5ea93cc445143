#include "protected_folders.h"

#include <set>
#include <utility>

#include "directory_rules.h"

namespace dellwyn {
namespace {

// Shorter than this, a directory is a drive's root ("C:\") or less.
constexpr std::size_t kShortestRemovableDirectory = 4;

bool Contains(const std::vector<FileIdentity>& identities, const FileIdentity& identity) {
  for (const FileIdentity& known : identities) {
    if (known.SameAs(identity)) return true;
  }
  return false;
}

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
  // folder ...): each spelling is identified once, as each identification opens the folder.
  std::set<std::string> identified;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    for (const std::string& step : PathAndItsAncestors(folder)) {
      if (!identified.insert(step).second) continue;
      const std::optional<FileIdentity> identity = machine_.Identify(step);
      if (identity && !Contains(protected_, *identity)) protected_.push_back(*identity);
    }
  }
  windows_ = machine_.Identify(machine_.WindowsDirectory());
}

bool ProtectedFolders::IsProtected(const FileIdentity& identity) const { return Contains(protected_, identity); }

bool ProtectedFolders::IsWindows(const FileIdentity& identity) const {
  return windows_ && windows_->SameAs(identity);
}

DirectoryVerdict ProtectedFolders::Judge(const std::string& directory) {
  const std::string bare = WithoutTrailingBackslash(directory);
  if (bare.size() < kShortestRemovableDirectory || IsShareRoot(bare)) return DirectoryVerdict::kProtected;
  Learn();
  const std::optional<FileIdentity> self = machine_.Identify(bare);
  if (!self) return machine_.FileExists(bare) ? DirectoryVerdict::kUnknown : DirectoryVerdict::kMissing;
  if (IsProtected(*self)) return DirectoryVerdict::kProtected;
  // Every directory above it is looked at as the system would reach it with this spelling:
  // none may be the Windows directory (all below it is the system's) or a link, and the first,
  // the root, must be another directory: "D:\." is the root of any drive.
  const std::vector<std::string> steps = PathAndItsAncestors(bare);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    const std::optional<FileIdentity> above = machine_.Identify(steps[i]);
    if (i == 0 && above && above->SameAs(*self)) return DirectoryVerdict::kProtected;
    if (!above) {
      // "\\server" and steps below a missing directory name nothing; one that exists and
      // cannot be opened might be a link.
      if (machine_.FileExists(steps[i])) return DirectoryVerdict::kUnknown;
      continue;
    }
    if (IsWindows(*above)) return DirectoryVerdict::kProtected;
    if (above->link) return DirectoryVerdict::kThroughLink;
  }
  return self->link ? DirectoryVerdict::kLink : DirectoryVerdict::kRemovable;
}

}  // namespace dellwyn
