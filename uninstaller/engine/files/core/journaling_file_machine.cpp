/*
 * Wraps another file machine so that each change it makes is recorded in the run's journal. Each
 * method first asks the recorder whether the journal has stopped. If it has, the method refuses
 * without calling the inner machine. Otherwise it forwards to inner(), then records the outcome,
 * so the journal holds what actually happened. Several methods return whatever the recorder's call
 * returns rather than the inner result directly.
 */
#include "engine/files/core/journaling_file_machine.h"

#include "engine/files/core/directory_rules.h"

namespace dellwyn {

FileErasure JournalingFileMachine::EraseFile(const std::string& path) {
  // Once stopped, the inner machine is never asked; kFailed stands for a change refused
  // unrecorded.
  if (recorder_.Stopped()) return FileErasure::kFailed;
  const FileErasure erasure = inner().EraseFile(path);
  switch (erasure) {
    case FileErasure::kErased:
      recorder_.Changed(true, "delete file", path);
      break;
    // Deleting a file that is not there is asked often (help files' companions, files the
    // user removed already); it is recorded as such rather than as a failure.
    case FileErasure::kMissing:
      recorder_.Absent("delete file", path);
      break;
    case FileErasure::kIsDirectory:
      recorder_.FailedAttempt("delete file", path, "it is a directory, not a file");
      break;
    case FileErasure::kInUse:
    case FileErasure::kDenied:
    case FileErasure::kFailed:
      recorder_.Tried(false, "delete file", path);
      break;
    // Nothing was touched; the removal notes the refusal with the folder it concerns.
    case FileErasure::kRefusedLink:
    case FileErasure::kRefusedChanged:
      break;
  }
  return erasure;
}

bool JournalingFileMachine::SetNormalAttributes(const std::string& path) {
  if (recorder_.Stopped()) return false;
  // Forwarded with no journal line of its own; only the stopped check applies.
  return inner().SetNormalAttributes(path);
}

bool JournalingFileMachine::EraseDirectory(const std::string& path) {
  if (recorder_.Stopped()) return false;
  return recorder_.Tried(inner().EraseDirectory(path), "remove directory", path);
}

bool JournalingFileMachine::EraseDirectoryIfEmpty(const std::string& path) {
  if (recorder_.Stopped()) return false;
  // The && short-circuits, so Tried runs only after an actual removal; a directory left in place
  // writes nothing.
  return inner().EraseDirectoryIfEmpty(path) && recorder_.Tried(true, "remove directory", path);
}

bool JournalingFileMachine::CopyOver(const std::string& from, const std::string& to) {
  if (recorder_.Stopped()) return false;
  return recorder_.Tried(inner().CopyOver(from, to), "restore from backup", from + " -> " + to);
}

NewFileCopy JournalingFileMachine::CopyToNewFile(const std::string& from, const std::string& to) {
  if (recorder_.Stopped()) return NewFileCopy::kFailed;
  const NewFileCopy copy = inner().CopyToNewFile(from, to);
  // Only kCopied counts as success in the journal, yet kNameTaken is still returned as such, so
  // the caller can try another name.
  recorder_.Tried(copy == NewFileCopy::kCopied, "copy the backup beside the file in use", from + " -> " + to);
  return copy;
}

bool JournalingFileMachine::AppendToFile(const std::string& path, const std::string& text) {
  if (recorder_.Stopped()) return false;
  return recorder_.Changed(inner().AppendToFile(path, text), "append to file", path);
}

bool JournalingFileMachine::WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                                          const std::string& value) {
  if (recorder_.Stopped()) return false;
  return recorder_.Changed(inner().WriteIniValue(file, section, key, value), "write INI entry",
                           file + " [" + section + "] " + key + "=" + value);
}

std::vector<bool> JournalingFileMachine::Recycle(const std::string& directory, const std::vector<std::string>& names) {
  // One false per name keeps the answer the same length as `names`.
  if (recorder_.Stopped()) return std::vector<bool>(names.size(), false);
  std::vector<bool> recycled = inner().Recycle(directory, names);
  recycled.resize(names.size(), false);  // a name the machine gave no answer for was not taken
  for (std::size_t i = 0; i < names.size(); ++i) {
    // One journal entry per name, even for names the inner machine skipped: inner {true} for names
    // {"A","B"} becomes {true,false} and records both.
    recorder_.Recycled(recycled[i], PathInDirectory(directory, names[i]));
  }
  return recycled;
}

bool JournalingFileMachine::MoveAtNextStart(const std::string& from, const std::string& to) {
  if (recorder_.Stopped()) return false;
  const bool done = inner().MoveAtNextStart(from, to);
  // An empty `to` means deletion. Both kinds are journaled as kScheduled, since the move happens
  // only at the next start.
  if (to.empty()) return recorder_.Changed(done, "delete at restart", from, ActionOutcome::kScheduled);
  return recorder_.Changed(done, "replace at restart", from + " -> " + to, ActionOutcome::kScheduled);
}

}  // namespace dellwyn
