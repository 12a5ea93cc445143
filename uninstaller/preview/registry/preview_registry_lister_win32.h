// What the preview's registry machine asks of the real registry beyond the registry
// machine's own looks: the names a key holds, and whether a change to it would be allowed
// (the key is opened with the rights the change needs and closed again).
#pragma once

#include "preview/registry/core/registry_lister.h"

namespace dellwyn {

class Win32RegistryLister : public RegistryLister {
 public:
  std::optional<std::vector<std::string>> SubKeyNames(std::uint32_t root, const std::string& key) override;
  std::optional<std::vector<std::string>> ValueNames(std::uint32_t root, const std::string& key) override;
  bool MayChange(std::uint32_t root, const std::string& key, KeyChange change) override;
};

}  // namespace dellwyn
