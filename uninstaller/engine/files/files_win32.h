// The file operations start-up and the temporary copy need, on the running system.
#pragma once

#include <string>

#include "engine/run/core/run_settings.h"

namespace dellwyn {

// Asks the system to delete `path` at the next start of Windows: through the pending
// renames on the NT family, through a "NUL=" line in WININIT.INI on Windows 9x. Failures
// are passed over.
void DeleteAtRestart(const std::string& path);

// Removes the empty directories of a tree, the deepest first, and the tree's top when it has
// become empty; files are never touched, protected folders (as `facts` make them) never removed.
void RemoveEmptyDirTree(const std::string& path, const SystemFacts& facts);

}  // namespace dellwyn
