// What a preview must ask the real registry beyond the registry machine's own looks: the
// names a key holds, and whether a change to it would be allowed now. Asking changes
// nothing; the Win32 side answers from the registry, tests from their fake one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dellwyn {

// What a change asks of a registry key.
enum class KeyChange {
  kValues,   // set and delete its values
  kSubKeys,  // create sub-keys under it
  kDeletion  // delete the key itself
};

// Lists what a registry key holds, so that a preview can tell what is left in a key once
// some of it is preview-deleted, and tells whether a change to the key would be allowed.
// Roots are the log's root numbers, as for RegistryMachine.
class RegistryLister {
 public:
  virtual ~RegistryLister() = default;
  // The names in the order the registry lists them; nothing when the key cannot be opened.
  virtual std::optional<std::vector<std::string>> SubKeyNames(std::uint32_t root, const std::string& key) = 0;
  virtual std::optional<std::vector<std::string>> ValueNames(std::uint32_t root, const std::string& key) = 0;
  // True when the key can be opened with the rights `change` needs.
  virtual bool MayChange(std::uint32_t root, const std::string& key, KeyChange change) = 0;
};

}  // namespace dellwyn
