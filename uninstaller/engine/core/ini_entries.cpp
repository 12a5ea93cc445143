#include "ini_entries.h"

namespace dellwyn {

void RestoreIniEntry(IniMachine& machine, const IniEntryItem& entry, bool rollback) {
  if (!machine.FileExists(entry.file)) return;
  const std::string& value = rollback ? entry.latestOldValue : entry.originalValue;
  machine.WriteIniEntry(entry.file, entry.section, entry.key,
                        value.empty() ? std::nullopt : std::optional<std::string>(value));
}

}  // namespace dellwyn
