// The folders a removal walked to, kept open with their listings while it may come back to them.
// Logs go from folder to folder and back (an installer logs in the order it copies, shared
// libraries go to the system folder between a program's own files, a later section of an upgrade
// visits the same folders again): kept, each folder is walked to and listed once for the run,
// whatever the order of the records.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/files/handle_walk_win32.h"
#include "engine/system/owned_handle_win32.h"

namespace dellwyn {

class WalkedFolders {
 public:
  struct Folder {
    OwnedHandle handle;     // open on the folder the walk checked, whatever happens to its path
    FolderListing listing;  // taken once, through the handle
    bool listed = false;    // false when no listing could be taken: each entry is looked up alone
    std::uint64_t lastUse = 0;
  };

  // The folder kept under `path` (spelled as the walk was asked, with its closing backslash), or
  // null.
  Folder* Find(const std::string& path);
  // Keeps the folder just walked to under `path`, listed through its handle. The folder used
  // longest ago goes when too many are kept.
  Folder& Keep(const std::string& path, OwnedHandle handle);
  // Lets go of the folder kept under `path` (its listing no longer says what it holds).
  void Forget(const std::string& path);
  // Lets go of every folder but the one kept under `path`: a folder about to be removed must
  // not be held open by the removal itself (Windows would let it linger until the handle goes,
  // and keep its parent from being removed in turn), and it may be kept under any spelling.
  void ForgetAllBut(const std::string& path);
  void ForgetAll() { folders_.clear(); }

 private:
  // Handles and listings are held for this many folders at most: enough for the folders of
  // any installation visited in turn, few enough for the listings of large folders to stay
  // small beside what the run holds anyway.
  static constexpr std::size_t kMostFolders = 256;

  std::map<std::string, Folder> folders_;
  std::uint64_t uses_ = 0;
};

}  // namespace dellwyn
