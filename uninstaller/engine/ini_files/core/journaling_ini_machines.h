// What a journaled run records of the INI machines (see journaling_machines.h): each INI
// entry written or deleted, and SYSTEM.INI's edited copy, its replacement and its removal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ini_files/core/ini_entries.h"
#include "engine/run/core/journal_recorder.h"
#include "engine/ini_files/core/system_ini.h"

namespace dellwyn {

// Journals each INI entry written or deleted, for single writes and for batches of one file;
// FileExists passes straight through the forwarding base.
class JournalingIniMachine : public ForwardingIniMachine {
 public:
  JournalingIniMachine(IniMachine& wrapped, JournalRecorder& recorder)
      : ForwardingIniMachine(wrapped), recorder_(recorder) {}

  bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::optional<std::string>& value) override;
  std::vector<bool> WriteIniEntries(const std::string& file, const std::vector<IniWrite>& writes) override;

 private:
  // Records one write with its result and returns what the recorder returns.
  bool Journal(bool done, const std::string& file, const IniWrite& write);

  // Not owned: the recorder must outlive this wrapper.
  JournalRecorder& recorder_;
};

// Journals SYSTEM.INI's edited copy, its replacement now or at restart, and file removal; the
// reading calls pass straight through the forwarding base.
class JournalingSystemIniMachine : public ForwardingSystemIniMachine {
 public:
  JournalingSystemIniMachine(SystemIniMachine& wrapped, JournalRecorder& recorder)
      : ForwardingSystemIniMachine(wrapped), recorder_(recorder) {}

  FileWrite WriteNewFile(const std::string& path, const std::string& text) override;
  bool ReplaceInOneStep(const std::string& source, const std::string& target) override;
  bool ScheduleReplace(const std::string& source, const std::string& target) override;
  void RemoveFile(const std::string& path) override;

 private:
  JournalRecorder& recorder_;
};

}  // namespace dellwyn
