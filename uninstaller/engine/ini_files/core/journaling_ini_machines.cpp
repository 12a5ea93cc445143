/*
 * Wraps the INI and SYSTEM.INI machines: each changing call goes to the wrapped machine and its
 * result is reported to the JournalRecorder. Once the recorder reports it has stopped, changing
 * calls return failure, or do nothing for RemoveFile, without reaching the wrapped machine.
 */
#include "engine/ini_files/core/journaling_ini_machines.h"

namespace dellwyn {

bool JournalingIniMachine::WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                                         const std::optional<std::string>& value) {
  if (recorder_.Stopped()) return false;
  const bool done = inner().WriteIniEntry(file, section, key, value);
  return Journal(done, file, IniWrite{section, key, value});
}

std::vector<bool> JournalingIniMachine::WriteIniEntries(const std::string& file, const std::vector<IniWrite>& writes) {
  if (recorder_.Stopped()) return std::vector<bool>(writes.size(), false);
  std::vector<bool> done = inner().WriteIniEntries(file, writes);
  // Each write of the batch is journaled on its own with its own flag, taken by position from what
  // the inner machine returned.
  for (std::size_t i = 0; i < writes.size(); ++i) Journal(done[i], file, writes[i]);
  return done;
}

// WriteIniEntry returns whatever recorder_.Changed returns here. A write without a value is
// journaled as a deletion of "file [section] key"; otherwise "=value" is appended.
bool JournalingIniMachine::Journal(bool done, const std::string& file, const IniWrite& write) {
  const std::string entry = file + " [" + write.section + "] " + write.key;
  if (!write.value) return recorder_.Changed(done, "delete INI entry", entry);
  return recorder_.Changed(done, "write INI entry", entry + "=" + *write.value);
}

FileWrite JournalingSystemIniMachine::WriteNewFile(const std::string& path, const std::string& text) {
  if (recorder_.Stopped()) return FileWrite::kNotCreated;
  const FileWrite written = inner().WriteNewFile(path, text);
  // Only kWhole is journaled as done, but the outcome is returned unchanged, so after kCut the
  // caller still removes the temporary.
  recorder_.Changed(written == FileWrite::kWhole, "write the edited copy", path);
  return written;
}

bool JournalingSystemIniMachine::ReplaceInOneStep(const std::string& source, const std::string& target) {
  if (recorder_.Stopped()) return false;
  return recorder_.Changed(inner().ReplaceInOneStep(source, target), "comment out device lines", target);
}

bool JournalingSystemIniMachine::ScheduleReplace(const std::string& source, const std::string& target) {
  if (recorder_.Stopped()) return false;
  return recorder_.Changed(inner().ScheduleReplace(source, target), "comment out device lines", target,
                           ActionOutcome::kScheduled);
}

void JournalingSystemIniMachine::RemoveFile(const std::string& path) {
  if (recorder_.Stopped()) return;
  inner().RemoveFile(path);
  // Made rather than Changed: RemoveFile has no result to report.
  recorder_.Made("delete file", path);
}

}  // namespace dellwyn
