// What a journaled run records of the registry machine (see journaling_machines.h): values
// written and deleted, keys deleted (a value or key that was not there as such), and the
// notes the removal leaves with it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/run/core/journal_recorder.h"
#include "engine/registry/core/registry_machine.h"

namespace dellwyn {

class JournalingRegistryMachine : public ForwardingRegistryMachine {
 public:
  JournalingRegistryMachine(RegistryMachine& wrapped, JournalRecorder& recorder)
      : ForwardingRegistryMachine(wrapped), recorder_(recorder) {}

  bool SetValue(std::uint32_t root, const std::string& key, const std::string& name, const RegistryValue& value,
                bool createKey) override;
  bool DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) override;
  bool DeleteKey(std::uint32_t root, const std::string& key) override;
  // No journal line: it writes to disk what the lines of the calls before it record.
  void FlushToDisk() override { inner().FlushToDisk(); }

  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    recorder_.Action(action, object, outcome, reason);
  }

 private:
  JournalRecorder& recorder_;
};

}  // namespace dellwyn
