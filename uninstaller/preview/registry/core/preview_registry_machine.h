// A registry machine for a preview: it reads the real registry and changes nothing. Each
// change returns whether it would succeed now and is kept in an overlay, so that values
// preview-written are read back and keys and values preview-deleted are gone for every
// later look. Keys are deleted as on the NT family: a key with sub-keys stays.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "text/character_scan.h"
#include "preview/run/core/preview_failure.h"
#include "preview/registry/core/registry_lister.h"
#include "engine/registry/core/registry_machine.h"

namespace dellwyn {

class PreviewRegistryMachine : public RegistryMachine {
 public:
  // `leadBytes`: of the code page the keys are written in.
  PreviewRegistryMachine(RegistryMachine& looked, RegistryLister& lister, PreviewFailure& failure,
                         const LeadBytes& leadBytes)
      : looked_(looked), lister_(lister), failure_(failure), leadBytes_(leadBytes) {}

  bool SetValue(std::uint32_t root, const std::string& key, const std::string& name, const RegistryValue& value,
                bool createKey) override;
  std::optional<RegistryValue> ReadValue(std::uint32_t root, const std::string& key, const std::string& name) override;
  bool DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) override;
  bool KeyExists(std::uint32_t root, const std::string& key) override;
  std::optional<KeyContents> Contents(std::uint32_t root, const std::string& key) override;
  std::optional<std::string> FirstSubKey(std::uint32_t root, const std::string& key) override;
  bool DeleteKey(std::uint32_t root, const std::string& key) override;

 private:
  using KeyId = std::pair<std::uint32_t, std::string>;  // root, folded path
  struct ValueId {
    KeyId key;
    std::string name;  // folded
    bool operator<(const ValueId& other) const {
      return key != other.key ? key < other.key : name < other.name;
    }
  };
  struct ValueChange {
    std::string name;                    // as written
    std::optional<RegistryValue> value;  // none: deleted
  };

  static KeyId IdOf(std::uint32_t root, const std::string& key);
  KeyId ParentOf(const KeyId& id) const;
  // True when a key the overlay made stands here: the real key, if any, is not seen.
  bool Made(const KeyId& id) const { return made_.count(id) != 0; }
  // True when the overlay changed the key, its values or its direct sub-keys; the real
  // machine answers for keys it did not touch.
  bool Touched(const KeyId& id) const { return touched_.count(id) != 0; }
  // The names left in the key after the overlay's changes.
  std::vector<std::string> SubKeyNames(std::uint32_t root, const std::string& key);
  std::vector<std::string> ValueNames(std::uint32_t root, const std::string& key);
  bool HasSubKeys(std::uint32_t root, const std::string& key);
  // Makes the key and its missing parents in the overlay, when the nearest existing one
  // allows it; false (with the reason) when not.
  bool MakeKey(std::uint32_t root, const std::string& key);

  RegistryMachine& looked_;
  RegistryLister& lister_;
  PreviewFailure& failure_;
  LeadBytes leadBytes_;
  std::map<KeyId, std::string> made_;  // keys made by the overlay, with their paths as written
  std::set<KeyId> gone_;               // real keys preview-deleted
  std::map<ValueId, ValueChange> values_;
  std::set<KeyId> touched_;
};

}  // namespace dellwyn
