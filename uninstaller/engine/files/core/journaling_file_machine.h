// What a journaled run records of the file machine (see journaling_machines.h): files and
// directories deleted, backups put back, appends, INI values, what went to the Recycle Bin,
// the moves at the next start, and the notes the removal leaves with it. Once the journal is
// broken (JournalRecorder::Stopped) every change is refused, unrecorded.
#pragma once

#include <string>
#include <vector>

#include "engine/files/core/file_machine.h"
#include "engine/run/core/journal_recorder.h"

namespace dellwyn {

class JournalingFileMachine : public ForwardingFileMachine {
 public:
  JournalingFileMachine(FileMachine& wrapped, JournalRecorder& recorder)
      : ForwardingFileMachine(wrapped), recorder_(recorder) {}

  FileErasure EraseFile(const std::string& path) override;
  // Clearing the attributes belongs to the deletion that follows; it is not an action of its own,
  // but a change all the same: refused once the journal is broken.
  bool SetNormalAttributes(const std::string& path) override;
  bool EraseDirectory(const std::string& path) override;
  // Only a removal is recorded: a directory that is not empty is emptied and asked again.
  bool EraseDirectoryIfEmpty(const std::string& path) override;
  bool CopyOver(const std::string& from, const std::string& to) override;
  NewFileCopy CopyToNewFile(const std::string& from, const std::string& to) override;
  bool AppendToFile(const std::string& path, const std::string& text) override;
  bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override;
  std::vector<bool> Recycle(const std::string& directory, const std::vector<std::string>& names) override;
  bool MoveAtNextStart(const std::string& from, const std::string& to) override;
  // No journal line: telling the shell what changed changes nothing on disk.
  void AnnounceChangedDirectory(const std::string& path) override { inner().AnnounceChangedDirectory(path); }
  void AnnounceRemovedDirectory(const std::string& path) override { inner().AnnounceRemovedDirectory(path); }

  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    recorder_.Action(action, object, outcome, reason);
  }

 private:
  JournalRecorder& recorder_;
};

}  // namespace dellwyn
