/*
 * Each registry change is passed to the wrapped machine, and its outcome goes to the journal
 * recorder with an action name and a path of the form root\key\name. The return value is whatever
 * the recorder's Changed gives back. Once the recorder has stopped, every call returns false
 * without reaching the wrapped machine. Each deletion first checks whether its target exists, so a
 * delete that fails on something already missing is journaled as absent rather than as a failed
 * change.
 */
#include "engine/registry/core/journaling_registry_machine.h"

namespace dellwyn {
namespace {

// An empty name is the key's default value and is written "(default)", so the default value of Run
// shows as <root>\Run\(default).
std::string ValuePath(std::uint32_t root, const std::string& key, const std::string& name) {
  return RegistryRootName(root) + "\\" + key + "\\" + (name.empty() ? "(default)" : name);
}

}  // namespace

bool JournalingRegistryMachine::SetValue(std::uint32_t root, const std::string& key, const std::string& name,
                                         const RegistryValue& value, bool createKey) {
  if (recorder_.Stopped()) return false;
  return recorder_.Changed(inner().SetValue(root, key, name, value, createKey), "write value",
                           ValuePath(root, key, name));
}

bool JournalingRegistryMachine::DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) {
  if (recorder_.Stopped()) return false;
  // This read must come before the delete: afterwards the value is gone either way, and only this
  // check separates a missing value from a delete that failed.
  const bool there = inner().ReadValue(root, key, name).has_value();
  const bool done = inner().DeleteValue(root, key, name);
  if (!done && !there) {
    recorder_.Absent("delete value", ValuePath(root, key, name));
    return false;
  }
  return recorder_.Changed(done, "delete value", ValuePath(root, key, name));
}

bool JournalingRegistryMachine::DeleteKey(std::uint32_t root, const std::string& key) {
  if (recorder_.Stopped()) return false;
  const bool there = inner().KeyExists(root, key);
  const bool done = inner().DeleteKey(root, key);
  if (!done && !there) {
    recorder_.Absent("delete key", RegistryRootName(root) + "\\" + key);
    return false;
  }
  return recorder_.Changed(done, "delete key", RegistryRootName(root) + "\\" + key);
}

}  // namespace dellwyn
