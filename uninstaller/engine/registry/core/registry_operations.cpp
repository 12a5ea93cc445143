#include "engine/registry/core/registry_operations.h"

#include <optional>

#include "engine/run/core/action_journal.h"
#include "engine/registry/core/registry_data.h"

namespace dellwyn {
namespace {

// How often the tree removal asks a key for its first sub-key.
constexpr int kMostSubKeyTries = 2048;

std::string KeyName(std::uint32_t root, const std::string& key) { return RegistryRootName(root) + "\\" + key; }

std::string ValueName(std::uint32_t root, const std::string& key, const std::string& name) {
  return KeyName(root, key) + "\\" + (name.empty() ? "(default)" : name);
}

}  // namespace

// Writing a value back (its old data at removal, its installed data at repair) is not a
// deletion: it puts back what the log says was there, so it is allowed in protected keys too.
void WriteRegValue(RegistryMachine& machine, std::uint32_t root, std::uint32_t type, const std::string& key,
                   const std::string& name, const std::vector<std::string>& data, bool createKey) {
  const std::optional<RegistryValue> value = ValueFromLogData(type, data);
  if (!value) return;
  machine.SetValue(root, key, name, *value, createKey);
}

void RemoveCreatedRegValue(RegistryMachine& machine, const RegValueItem& item, const LeadBytes& leadBytes,
                           const OwnServices& ownServices) {
  std::string key = item.key;
  if (!machine.KeyExists(item.root, key)) return;
  if (HoldsProtectedValues(item.root, key, leadBytes, ownServices)) {
    machine.Note("delete value", ValueName(item.root, key, item.valueName), ActionOutcome::kRefusedProtected, {});
  } else {
    machine.DeleteValue(item.root, key, item.valueName);
  }
  for (;;) {
    const std::optional<KeyContents> contents = machine.Contents(item.root, key);
    if (!contents || contents->values || contents->subKeys) return;
    // Only an emptied key is asked to go, so only then is keeping a protected one a refusal.
    if (IsProtectedKey(item.root, key, leadBytes, ownServices)) {
      machine.Note("delete key", KeyName(item.root, key), ActionOutcome::kRefusedProtected, {});
      return;
    }
    machine.DeleteKey(item.root, key);
    key = ParentKey(key, leadBytes);
    if (key.empty() || !machine.KeyExists(item.root, key)) return;
  }
}

void DeleteRegTree(RegistryMachine& machine, const std::string& key, std::uint32_t root, const LeadBytes& leadBytes,
                   const OwnServices& ownServices) {
  if (key.size() > kLongestKeyPath) return;
  if (IsProtectedKey(root, key, leadBytes, ownServices)) {
    machine.Note("delete key tree", KeyName(root, key), ActionOutcome::kRefusedProtected, {});
    return;
  }
  std::optional<std::string> previous;
  for (int tries = 0; tries < kMostSubKeyTries; ++tries) {
    const std::optional<std::string> subKey = machine.FirstSubKey(root, key);
    // A sub-key that is still there after its tree was removed cannot be removed: asking
    // again would walk its tree again, up to the number of tries at every level.
    if (!subKey || subKey == previous) break;
    const std::string path = key + "\\" + *subKey;
    if (path.size() > kLongestKeyPath) return;
    DeleteRegTree(machine, path, root, leadBytes, ownServices);
    previous = subKey;
  }
  machine.DeleteKey(root, key);
}

}  // namespace dellwyn
