/*
 * Keeps the fake registry as a map from root and folded path to a key, which holds its path as
 * first written and its values by folded name. AddKey and AddValue seed the map without recording
 * anything. SetValue, DeleteValue and DeleteKey change it and add a line to changes whether they
 * succeed or fail. Sub-keys are not stored in a key; they are found by scanning the map for paths
 * one level below. The counters record how the code under test asks.
 */
#include "fake_registry_machine.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "text/log_text.h"

namespace dellwyn {

// Folding makes spellings that differ only in letter case one entry; the root number is kept as
// given.
FakeRegistryMachine::KeyId FakeRegistryMachine::Id(std::uint32_t root, const std::string& key) {
  return {root, FoldedCopy(key)};
}

void FakeRegistryMachine::AddKey(std::uint32_t root, const std::string& key) {
  // Each prefix ending before a backslash is added as a parent: A\B\C adds A and A\B before
  // itself. emplace leaves an existing key, with its first spelling and its values, untouched.
  for (std::size_t cut = key.find('\\'); cut != std::string::npos; cut = key.find('\\', cut + 1)) {
    keys_.emplace(Id(root, key.substr(0, cut)), Key{key.substr(0, cut), {}, {}});
  }
  keys_.emplace(Id(root, key), Key{key, {}, {}});
}

void FakeRegistryMachine::AddValue(std::uint32_t root, const std::string& key, const std::string& name,
                                   const RegistryValue& value) {
  // The key is made first so that at() cannot miss. A later write in another letter case replaces
  // both the value and the kept spelling.
  AddKey(root, key);
  Key& stored = keys_.at(Id(root, key));
  stored.names[FoldedCopy(name)] = name;
  stored.values[FoldedCopy(name)] = value;
}

std::vector<std::string> FakeRegistryMachine::State() const {
  std::vector<std::string> state;
  // Lines come out in map order, by root number and then folded path, with each key followed by
  // its values ordered by folded name.
  for (const auto& [id, key] : keys_) {
    const std::string where = std::to_string(id.first) + " " + key.path;
    state.push_back("key " + where);
    for (const auto& [folded, value] : key.values) {
      state.push_back("value " + where + " [" + key.names.at(folded) + "] " + std::to_string(value.type) + ": " +
                      value.data);
    }
  }
  return state;
}

bool FakeRegistryMachine::HasKey(std::uint32_t root, const std::string& key) const {
  // The empty path stands for a root and exists for every root number.
  return key.empty() || keys_.count(Id(root, key)) > 0;
}

std::optional<RegistryValue> FakeRegistryMachine::Value(std::uint32_t root, const std::string& key,
                                                        const std::string& name) const {
  const auto found = keys_.find(Id(root, key));
  if (found == keys_.end()) return std::nullopt;
  const auto value = found->second.values.find(FoldedCopy(name));
  if (value == found->second.values.end()) return std::nullopt;
  return value->second;
}

std::vector<std::string> FakeRegistryMachine::Keys(std::uint32_t root) const {
  std::vector<std::string> paths;
  for (const auto& [id, key] : keys_) {
    if (id.first == root) paths.push_back(key.path);
  }
  return paths;
}

std::vector<std::string> FakeRegistryMachine::SubKeyNames(std::uint32_t root, const std::string& key) const {
  return SubKeys(Id(root, key));
}

std::vector<std::string> FakeRegistryMachine::ValueNames(std::uint32_t root, const std::string& key) const {
  std::vector<std::string> names;
  const auto found = keys_.find(Id(root, key));
  if (found == keys_.end()) return names;
  for (const auto& [folded, name] : found->second.names) {
    // A name is listed only while its value exists, because DeleteValue erases the value but
    // leaves the spelling in names.
    if (found->second.values.count(folded) > 0) names.push_back(name);
  }
  return names;
}

std::vector<std::string> FakeRegistryMachine::SubKeys(const KeyId& id) const {
  std::vector<std::string> names;
  // For the empty path, every key under the root is a candidate. Direct sub-keys are those whose
  // remainder holds no backslash: under A, keys A\B and A\B\C give only B.
  const std::string prefix = id.second.empty() ? "" : id.second + "\\";
  for (const auto& [other, key] : keys_) {
    if (other.first != id.first || other.second.compare(0, prefix.size(), prefix) != 0) continue;
    // The remainder is cut from the path as first written, so the names keep their spelling.
    const std::string rest = key.path.substr(prefix.size());
    if (!rest.empty() && rest.find('\\') == std::string::npos) names.push_back(rest);
  }
  return names;
}

void FakeRegistryMachine::Record(const std::string& change, bool succeeded) {
  changes.push_back(succeeded ? change : change + " (failed)");
}

bool FakeRegistryMachine::SetValue(std::uint32_t root, const std::string& key, const std::string& name,
                                   const RegistryValue& value, bool createKey) {
  // Roots above 4 are refused, and without createKey the key must already exist. A refused set
  // changes nothing but is still recorded as failed.
  const bool possible = root <= 4 && (createKey || HasKey(root, key));
  if (possible) AddValue(root, key, name, value);
  Record("set " + std::to_string(root) + " " + key + " " + name, possible);
  return possible;
}

std::optional<RegistryValue> FakeRegistryMachine::ReadValue(std::uint32_t root, const std::string& key,
                                                            const std::string& name) {
  // The opening is counted before the lookup, so reads of missing keys or values count too.
  ++readOpenings[std::to_string(root) + " " + key];
  return Value(root, key, name);
}

namespace {

// Reads the values of a key of the fake registry as they are at each read.
class FakeOpenedKey : public OpenedKey {
 public:
  // Holds the machine by reference, so it must not outlive it.
  FakeOpenedKey(FakeRegistryMachine& machine, std::uint32_t root, std::string key)
      : machine_(machine), root_(root), key_(std::move(key)) {}
  std::optional<RegistryValue> ReadValue(const std::string& name) override {
    ++machine_.valueReads;
    return machine_.Value(root_, key_, name);
  }
  std::optional<std::uint32_t> ValueCount() override {
    return static_cast<std::uint32_t>(machine_.ValueNames(root_, key_).size());
  }
  std::optional<PlainValueNames> ReadPlainValueNames() override {
    PlainValueNames read;
    for (const std::string& name : machine_.ValueNames(root_, key_)) {
      // A name is plain when every char is non-zero and below 0x80. Other names are left out and
      // only flagged through otherNames.
      const bool plain = std::all_of(name.begin(), name.end(), [](char c) { return c != 0 && (c & 0x80) == 0; });
      if (plain) {
        read.names.push_back(name);
      } else {
        read.otherNames = true;
      }
    }
    return read;
  }

 private:
  FakeRegistryMachine& machine_;
  std::uint32_t root_;
  std::string key_;
};

}  // namespace

std::unique_ptr<OpenedKey> FakeRegistryMachine::OpenForReading(std::uint32_t root, const std::string& key) {
  // Counted even when the key is missing and nullptr is returned.
  ++readOpenings[std::to_string(root) + " " + key];
  if (!HasKey(root, key)) return nullptr;
  return std::make_unique<FakeOpenedKey>(*this, root, key);
}

bool FakeRegistryMachine::DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) {
  const auto found = keys_.find(Id(root, key));
  // Erasing an absent name removes nothing, so deleting a missing value is recorded as failed.
  const bool deleted = found != keys_.end() && found->second.values.erase(FoldedCopy(name)) > 0;
  Record("delete value " + std::to_string(root) + " " + key + " " + name, deleted);
  return deleted;
}

// Uses the same root limit as SetValue, so a root above 4 has no keys, not even the empty path
// that HasKey accepts.
bool FakeRegistryMachine::KeyExists(std::uint32_t root, const std::string& key) { return root <= 4 && HasKey(root, key); }

std::optional<KeyContents> FakeRegistryMachine::Contents(std::uint32_t root, const std::string& key) {
  if (!KeyExists(root, key)) return std::nullopt;
  const auto found = keys_.find(Id(root, key));
  // A root's empty path has no map entry, so it reports no values, and its sub-keys come from
  // scanning the whole root.
  const bool values = found != keys_.end() && !found->second.values.empty();
  return KeyContents{values, !SubKeys(Id(root, key)).empty()};
}

std::optional<std::string> FakeRegistryMachine::FirstSubKey(std::uint32_t root, const std::string& key) {
  // Counted before the existence check, so questions about missing keys count too.
  ++subKeyQuestions;
  if (!KeyExists(root, key)) return std::nullopt;
  const std::vector<std::string> names = SubKeys(Id(root, key));
  if (names.empty()) return std::nullopt;
  // The first name in the map's folded-path order, not in the order of writing.
  return names.front();
}

bool FakeRegistryMachine::DeleteKey(std::uint32_t root, const std::string& key) {
  const KeyId id = Id(root, key);
  // As on the NT family, a key with sub-keys is not deleted.
  const bool deleted = !key.empty() && keys_.count(id) > 0 && SubKeys(id).empty() &&
                       undeletable_.count(id) == 0;
  if (deleted) keys_.erase(id);
  Record("delete key " + std::to_string(root) + " " + key, deleted);
  return deleted;
}

}  // namespace dellwyn
