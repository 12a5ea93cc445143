// Putting a written copy in the place of a file by their paths, where no handle walk can be had
// (Windows 9x) or none is taken (SYSTEM.INI in the Windows directory).
#pragma once

#include <string>

namespace dellwyn {

// Puts `source` in the place of `target` in one step, written through to the disk. Windows 9x
// has no MoveFileExA: there the old file is renamed aside, the new one takes its name, and the
// old one comes back when that fails.
bool ReplaceByPath(const std::string& source, const std::string& target);

}  // namespace dellwyn
