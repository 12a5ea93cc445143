// The registry operations' machine: the real registry.
#pragma once

#include <set>

#include "engine/registry/core/registry_machine.h"

namespace dellwyn {

// Overrides every call of RegistryMachine. Its only state is the set of changed roots, so the
// changes of a run should go through one instance before FlushToDisk.
class Win32RegistryMachine : public RegistryMachine {
 public:
  bool SetValue(std::uint32_t root, const std::string& key, const std::string& name, const RegistryValue& value,
                bool createKey) override;
  std::optional<RegistryValue> ReadValue(std::uint32_t root, const std::string& key, const std::string& name) override;
  bool DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) override;
  bool KeyExists(std::uint32_t root, const std::string& key) override;
  std::optional<KeyContents> Contents(std::uint32_t root, const std::string& key) override;
  std::optional<std::string> FirstSubKey(std::uint32_t root, const std::string& key) override;
  bool DeleteKey(std::uint32_t root, const std::string& key) override;
  std::unique_ptr<OpenedKey> OpenForReading(std::uint32_t root, const std::string& key) override;
  void FlushToDisk() override;

 private:
  // Filled whether or not the change succeeded and never emptied, so a second flush covers the
  // same roots again.
  std::set<std::uint32_t> changedRoots_;  // the roots written to, flushed at the end
};

}  // namespace dellwyn
