/*
 * Keeps folder handles and their listings in a map keyed by path, with at most kMostFolders
 * entries. Find and Keep each stamp the entry with the next value of the shared uses_ counter.
 * When Keep adds a new path to a full map, it first evicts the entry with the smallest stamp, the
 * one used longest ago. Forget and ForgetAllBut drop entries without touching the counter.
 */
#include "engine/files/walked_folders_win32.h"

#include <algorithm>
#include <utility>

namespace dellwyn {

WalkedFolders::Folder* WalkedFolders::Find(const std::string& path) {
  const auto found = folders_.find(path);
  if (found == folders_.end()) return nullptr;
  found->second.lastUse = ++uses_;
  return &found->second;
}

WalkedFolders::Folder& WalkedFolders::Keep(const std::string& path, OwnedHandle handle) {
  // A path already kept is refreshed in place, so eviction happens only when a new key would push
  // the map past its limit.
  if (folders_.size() >= kMostFolders && folders_.count(path) == 0) {
    const auto oldest = std::min_element(folders_.begin(), folders_.end(), [](const auto& one, const auto& other) {
      return one.second.lastUse < other.second.lastUse;
    });
    folders_.erase(oldest);
  }
  Folder& folder = folders_[path];
  folder.handle = std::move(handle);
  // The old listing is cleared before the new one is taken, so a failed Take leaves listed false
  // with no stale entries behind it.
  folder.listing = FolderListing();
  folder.listed = folder.listing.Take(folder.handle.get());
  folder.lastUse = ++uses_;
  return folder;
}

void WalkedFolders::Forget(const std::string& path) { folders_.erase(path); }

void WalkedFolders::ForgetAllBut(const std::string& path) {
  for (auto folder = folders_.begin(); folder != folders_.end();) {
    folder = folder->first == path ? std::next(folder) : folders_.erase(folder);
  }
}

}  // namespace dellwyn
