// A registry fake in memory for the registry operations, recording what they change.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/registry/core/registry_machine.h"
#include "registry_value_print.h"

namespace dellwyn {

// Keys are named by root number and path; names compare without regard to ASCII letter case,
// as the registry's do. Every key's parents exist with it.
class FakeRegistryMachine : public RegistryMachine {
 public:
  // How often the changes were written to disk.
  int flushes = 0;
  // False: a flush saves nothing (as under Wine, whose server saves on its own schedule).
  bool flushSaves = true;
  void FlushToDisk() override {
    ++flushes;
    if (flushSaves) onDisk_ = keys_;
  }
  // A power cut: what was changed since the last FlushToDisk (or MarkOnDisk) is lost.
  void MarkOnDisk() { onDisk_ = keys_; }
  void LoseWhatIsNotOnDisk() { keys_ = onDisk_; }
  // Every key and value under every root, one line each, sorted.
  std::vector<std::string> State() const;
  // Where the notes the removal leaves with this machine go (none: nowhere).
  ActionJournal* notes = nullptr;
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    if (notes) notes->Action(action, object, outcome, reason);
  }
  // What was changed, one line per call: "set 2 Key\Path name", "delete value 2 Key name",
  // "delete key 2 Key\Path"; failed calls are recorded too, with " (failed)".
  std::vector<std::string> changes;
  // How often a key was asked for its first sub-key.
  int subKeyQuestions = 0;
  // How often each key ("root path") was opened to read values: once per ReadValue, once per
  // OpenForReading however many values are then read through it.
  std::map<std::string, int> readOpenings;
  // How many values were read through keys opened by OpenForReading.
  int valueReads = 0;

  // Puts a key (with its parents) or a value in place, without recording it.
  void AddKey(std::uint32_t root, const std::string& key);
  void AddValue(std::uint32_t root, const std::string& key, const std::string& name, const RegistryValue& value);
  // Makes the deletion of the key fail.
  void MakeUndeletable(std::uint32_t root, const std::string& key) { undeletable_.insert(Id(root, key)); }
  bool HasKey(std::uint32_t root, const std::string& key) const;
  std::optional<RegistryValue> Value(std::uint32_t root, const std::string& key, const std::string& name) const;
  // Every key under the root, by their paths as first written, sorted.
  std::vector<std::string> Keys(std::uint32_t root) const;
  // The names of the key's direct sub-keys and of its values, as first written, sorted.
  std::vector<std::string> SubKeyNames(std::uint32_t root, const std::string& key) const;
  std::vector<std::string> ValueNames(std::uint32_t root, const std::string& key) const;
  bool IsUndeletable(std::uint32_t root, const std::string& key) const { return undeletable_.count(Id(root, key)) > 0; }

  bool SetValue(std::uint32_t root, const std::string& key, const std::string& name, const RegistryValue& value,
                bool createKey) override;
  std::optional<RegistryValue> ReadValue(std::uint32_t root, const std::string& key, const std::string& name) override;
  bool DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) override;
  bool KeyExists(std::uint32_t root, const std::string& key) override;
  std::optional<KeyContents> Contents(std::uint32_t root, const std::string& key) override;
  std::optional<std::string> FirstSubKey(std::uint32_t root, const std::string& key) override;
  bool DeleteKey(std::uint32_t root, const std::string& key) override;
  std::unique_ptr<OpenedKey> OpenForReading(std::uint32_t root, const std::string& key) override;

 private:
  struct Key {
    std::string path;                             // as first written
    std::map<std::string, std::string> names;     // folded value name -> name as written
    std::map<std::string, RegistryValue> values;  // by folded name
  };
  using KeyId = std::pair<std::uint32_t, std::string>;  // root, folded path

  static KeyId Id(std::uint32_t root, const std::string& key);
  std::vector<std::string> SubKeys(const KeyId& id) const;
  void Record(const std::string& change, bool succeeded);

  std::map<KeyId, Key> keys_;
  std::map<KeyId, Key> onDisk_;
  std::set<KeyId> undeletable_;
};

}  // namespace dellwyn
