// Files reached by handles, one component at a time from the drive or share root, so that no
// link and no folder swapped in during the removal can steer a deletion elsewhere. Each folder
// on the way is looked up in its parent's listing (through the parent's handle), opened relative
// to that handle without following a link, and checked: not a link, and the same file id as the
// listing gave. What lies below is then opened relative to the checked handle, which keeps naming
// the folder that was checked whatever happens to its path afterwards.
//
// Under Wine an open follows a link whatever it is asked, and the listing gives a link the id of
// its target; the listing still marks a link to a folder, and a link swapped in between the
// listing and the open opens its target, whose id differs. A link to a file, though, is marked
// nowhere (not in listings, not in the attributes of its path or its handle): there the handle's
// name tells, as Wine names a handle by the file the open reached, every link on the way
// followed. An entry whose handle is not named by its folder's name and its listed name is
// refused as a link.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/files/core/file_machine.h"
#include "engine/system/owned_handle_win32.h"

namespace dellwyn {

// Whether this system can open files relative to a folder's handle (the NT family can; Windows 9x
// has neither the calls nor links).
bool HandleWalkAvailable();

// Whether opens on this system go on to what a link to a file leads to, with nothing but the
// opened handle's name to show it (Wine). Where they do, what takes a path instead of a handle
// (the Recycle Bin) moves what the link leads to as well.
bool OpensThroughFileLinks();

// False when `handle`, opened by `path` (in any spelling that names it: short or long forms), is
// open on something else than what that path names: where opens go through links to files
// unmarked (OpensThroughFileLinks), a link on the way was followed. Letters are compared without
// regard to case, so a link to a name of the same folder that differs only in case passes: what
// it leads to lies in the same folder. True wherever the open itself does not follow such links.
bool OpenedAsNamed(HANDLE handle, const std::string& path);

enum class WalkEnd {
  kOpened,
  kMissing,  // a folder on the way, or the object, is not there (or is a file where a folder is wanted)
  kLink,     // `at` is a link
  kChanged,  // `at` is no longer what its folder's listing said a moment ago
  kFailed,   // the system refused; its error is the last error
};

struct FolderWalk {
  WalkEnd end = WalkEnd::kFailed;
  std::string at;  // the path of the component where the walk stopped
  OwnedHandle folder;
};

// Opens the folder `path` ("X:\..." or "\\server\share\...") by walking from its root.
FolderWalk OpenFolderByWalk(const std::string& path);

// The id a listing gives where the file system keeps none (FAT) or a server tells none.
constexpr std::uint64_t kNoListedId = 0;

// What a folder's listing says of one of its entries.
struct ListedEntry {
  bool found = false;
  bool directory = false;
  bool link = false;
  std::uint64_t id = 0;
  std::wstring name;       // its long name, as the folder holds it
  std::wstring shortName;  // its short name, when it has one of its own
  bool identityGiven = false;  // the listing answered for what it is (GiveIdentity)
};

// A folder's listing taken once, through its handle: each entry by its long and its short name,
// whatever their case. A removal that deletes many files or folders of one folder looks each up
// here instead of asking the system for each.
class FolderListing {
 public:
  // False when the listing could not be taken (the last error says why).
  bool Take(HANDLE folder);
  // The entry of that name; none when the listing did not hold it (it may be newer).
  const ListedEntry* Find(const std::string& name) const;
  // The entry of that name when the listing can say what it is (it holds the name, with an id),
  // marked as answered for: whoever acts on it later must find it still the entry listed. None
  // for a name the listing lacks (it may be newer) or an entry without an id.
  const ListedEntry* GiveIdentity(const std::string& name);
  // Forgets the entry of that name, by both its names: it was removed through the folder's
  // handle, and the listing goes on saying what the folder holds without being taken again.
  void Drop(const std::string& name);
  // The name the system gives the folder's handle, taken with the listing where the names of
  // opened entries are checked (OpensThroughFileLinks); none elsewhere, or when it could not be had.
  const std::optional<std::wstring>& FolderName() const { return folderName_; }

 private:
  std::map<std::wstring, ListedEntry> entries_;
  std::optional<std::wstring> folderName_;
};

enum class EntryKind { kFile, kDirectory };

// An entry of a walked folder, opened relative to the folder's handle and checked.
struct CheckedEntry {
  // kErased when `handle` is open on the entry the listing named; otherwise why not: kMissing
  // (not there, or not of the kind wanted), kIsDirectory (a folder where a file is wanted),
  // kRefusedChanged (another file or a link stands under the name now than the one listed),
  // kRefusedLink (the name is a link and the open gave what it leads to), or the system's
  // refusal to open it.
  FileErasure end = FileErasure::kFailed;
  OwnedHandle handle;
};

// Opens the entry `name` of `kind` of the walked folder for `access`, checked against what
// `listing` (when given and holding the name) or a look-up of the name says: an entry whose id is
// not the one listed was replaced in between. A name listed as a link is opened only where the
// open gives the link itself (Windows); where it gives what the link leads to (Wine), it is
// refused, as whatever is done through that handle would be done to the target. Where opens go
// through links to files unmarked (OpensThroughFileLinks), an entry whose handle is named
// otherwise than the folder's name and the listed name is such a link (kRefusedLink), and one
// whose handle has no name any more was moved away with its folder (kRefusedChanged).
CheckedEntry OpenCheckedEntry(HANDLE folder, const std::string& name, const FolderListing* listing, EntryKind kind,
                              ACCESS_MASK access);

// Deletes what `handle` (opened with DELETE) names, by its delete disposition.
FileErasure DeleteThrough(HANDLE handle);
// Sets the attributes of what `handle` (opened with FILE_WRITE_ATTRIBUTES) names; its times stay.
bool SetAttributesThrough(HANDLE handle, DWORD attributes);

// Whether the file `handle` names has no other name (hard link) than the one it was opened by.
bool HasOneName(HANDLE handle);

// Creates the file `name` in the walked folder, new (kNameTaken when the name exists: nothing
// is ever opened that was there before), and copies into it the contents, times and attributes
// of the file `from` (opened for reading). The copy is done once every write took all it was
// given, the copy is flushed and holds as many bytes as were read; a copy that fails is
// deleted again.
struct NewFileInFolder {
  NewFileCopy end = NewFileCopy::kFailed;
  OwnedHandle handle;  // open on the copy when kCopied, with DELETE access
};
NewFileInFolder CopyToNewEntry(HANDLE from, HANDLE folder, const std::string& name);

// Gives the file `handle` names the name `name` in the walked folder, in place of whatever entry
// had it: the entry is replaced, nothing is written through it.
bool RenameOver(HANDLE handle, HANDLE folder, const std::string& name);

// Gives the file or folder open as `handle` (with DELETE) the name `name` in the folder open as
// `folder`, only when no entry has that name. On Windows the rename acts on what the handle is
// open on; Wine renames by the path the handle was opened by, so there a folder swapped for a link
// on that path since the open brings the entry of that name from where the link leads instead.
bool RenameInto(HANDLE handle, HANDLE folder, const std::string& name);

// Deletes the file `name` of the walked folder through a checked handle (OpenCheckedEntry).
FileErasure EraseInFolder(HANDLE folder, const std::string& name, const FolderListing* listing = nullptr);

// Whether `entry`, opened relative to the walked `folder` by `name`, is known to the system as
// that entry of that folder: the name the system gives the open handle is the folder's and that
// name (or the long or short name the listing gives it). Where an open goes on through a link to
// a file that neither the listing nor the handle marks as a link (Wine), the handle bears the
// name of what the link leads to, and fails this check.
bool KnownByItsName(HANDLE entry, HANDLE folder, const std::string& name);

// Opens the file `name` of the walked folder for `access`, or makes it when there is none, with
// `descriptor` (null: the system's default). Nothing is ever opened or made through a link: a
// new file is made only where the name is free (a create that must be new; a link takes the
// name, even one that leads nowhere, through which an open-or-create would make the file it
// names, as Wine does), and a file that is there is opened checked (OpenCheckedEntry) and known
// by its name (KnownByItsName), else refused as kRefusedLink.
CheckedEntry OpenOrMakeFile(HANDLE folder, const std::string& name, ACCESS_MASK access, PSECURITY_DESCRIPTOR descriptor);

// The folder of `path` ("X:\...\NAME") opened by a walk, and the entry's name in it; `end` says
// why not (as WalkToEntry's FileErasure: kMissing, kRefusedLink, kRefusedChanged, kFailed).
struct WalkedToEntry {
  FileErasure end = FileErasure::kFailed;  // kErased when `folder` is open
  OwnedHandle folder;
  std::string name;
};
WalkedToEntry WalkToFolderOf(const std::string& path);

// Cuts the file `path` to its first `size` bytes through a checked handle of a walk: a link in
// place of the file or of a folder above it is refused (false), and nothing it leads to is cut.
bool CutFileByWalk(const std::string& path, std::uint64_t size);

}  // namespace dellwyn
