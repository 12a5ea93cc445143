#include "engine/ini_files/core/ini_entries.h"

#include "text/log_text.h"

namespace dellwyn {
namespace {

IniWrite WriteOf(const IniEntryItem& entry, bool rollback) {
  const std::string& value = rollback ? entry.latestOldValue : entry.originalValue;
  return IniWrite{entry.section, entry.key, value.empty() ? std::nullopt : std::optional<std::string>(value)};
}

}  // namespace

void IniRestore::Add(const IniEntryItem& entry) {
  if (!writes_.empty() && !SameBytesIgnoringCase(file_, entry.file)) Flush();
  if (writes_.empty()) {
    if (!machine_.FileExists(entry.file)) return;
    file_ = entry.file;
  }
  writes_.push_back(WriteOf(entry, rollback_));
}

void IniRestore::Flush() {
  if (writes_.empty()) return;
  // Taken first: a flush that stops part way never writes the same entries again.
  const std::vector<IniWrite> writes = std::move(writes_);
  writes_.clear();
  machine_.WriteIniEntries(file_, writes);
}

}  // namespace dellwyn
