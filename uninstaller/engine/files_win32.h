// Deleting files at the next start of Windows, and removing directory trees that have
// become empty.
#pragma once

#include <string>

namespace dellwyn {

// Asks the system to delete `path` at the next start of Windows: through the pending
// renames on the NT family, through a "NUL=" line in WININIT.INI on Windows 9x. Failures
// are passed over.
void DeleteAtRestart(const std::string& path);

// Clears read-only, hidden and system from `path`.
void SetNormalAttributes(const std::string& path);

// Removes the directory when it is empty (0), else leaves it (1).
int RemoveEmptyDir(const std::string& path);

// Removes the empty directories of a tree, the deepest first, and the tree's top when it has
// become empty; files are never touched. The Windows and system directories, drive roots and
// the directory above the program files are refused.
void RemoveEmptyDirTree(const std::string& path);

}  // namespace dellwyn
