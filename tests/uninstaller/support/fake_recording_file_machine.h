// A file machine that looks at the real one but only writes down the changes it is asked for:
// what a removal would do, without doing it.
#pragma once

#include <string>
#include <vector>

#include "engine/files/core/directory_rules.h"
#include "engine/files/core/file_machine.h"

namespace dellwyn {

class FakeRecordingFileMachine : public ForwardingFileMachine {
 public:
  explicit FakeRecordingFileMachine(FileMachine& looked) : ForwardingFileMachine(looked) {}

  // The changes asked for, in order ("delete C:\A", "rmdir C:\D", "schedule C:\A -> ", ...).
  const std::vector<std::string>& Changes() const { return changes_; }

  FileErasure EraseFile(const std::string& path) override {
    Record("delete " + path);
    return FileErasure::kErased;
  }
  bool SetNormalAttributes(const std::string& path) override { return Record("attributes " + path); }
  bool EraseDirectory(const std::string& path) override { return Record("rmdir " + path); }
  // It knows no directory's contents: every one is taken for one that must be emptied first,
  // and the changes show the whole way.
  bool EraseDirectoryIfEmpty(const std::string&) override { return false; }
  bool CopyOver(const std::string& from, const std::string& to) override {
    return Record("copy " + from + " -> " + to);
  }
  NewFileCopy CopyToNewFile(const std::string& from, const std::string& to) override {
    Record("copy to new " + from + " -> " + to);
    return NewFileCopy::kCopied;
  }
  bool AppendToFile(const std::string& path, const std::string& text) override {
    return Record("append " + path + ": " + text);
  }
  bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override {
    return Record("profile " + file + " [" + section + "] " + key + "=" + value);
  }
  bool MoveAtNextStart(const std::string& from, const std::string& to) override {
    return Record("schedule " + from + " -> " + to);
  }
  std::vector<bool> Recycle(const std::string& directory, const std::vector<std::string>& names) override {
    for (const std::string& name : names) Record("recycle " + PathInDirectory(directory, name));
    return std::vector<bool>(names.size(), true);
  }
  void AnnounceChangedDirectory(const std::string&) override {}
  void AnnounceRemovedDirectory(const std::string&) override {}
  // A note is no change: it goes on to the machine looked at.
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    inner().Note(action, object, outcome, reason);
  }

 private:
  // Every change counts as done, so that the removal goes on as it would.
  bool Record(const std::string& change) {
    changes_.push_back(change);
    return true;
  }

  std::vector<std::string> changes_;
};

}  // namespace dellwyn
