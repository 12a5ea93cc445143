// One INI entry put back on its own: the INI restore of the uninstall over a single entry,
// for the tests of what becomes of one entry.
#pragma once

#include "engine/ini_files/core/ini_entries.h"

namespace dellwyn {

// Writes back the value the entry had before the latest installation (in a rollback) or
// before any installation, or deletes the entry when it had none; an INI file that no longer
// exists is not made again.
inline void RestoreOneIniEntry(IniMachine& machine, const IniEntryItem& entry, bool rollback) {
  IniRestore restore(machine, rollback);
  restore.Add(entry);
  restore.Flush();
}

}  // namespace dellwyn
