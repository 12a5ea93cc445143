// Writing logged registry values back, removing the keys and values an installation created,
// and removing whole key trees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/character_scan.h"
#include "log/core/install_log.h"
#include "engine/registry/core/registry_keys.h"
#include "engine/registry/core/registry_machine.h"

namespace dellwyn {

// Writes the value `name` of `key` under root number `root` with log type `type` and the
// log's data texts (one text; a multi-string takes one text per line). With the create
// request the key is created when missing; without it a missing key is left missing.
// Unknown roots and types and every failure of the registry are passed over.
void WriteRegValue(RegistryMachine& machine, std::uint32_t root, std::uint32_t type, const std::string& key,
                   const std::string& name, const std::vector<std::string>& data, bool createKey);

// Deletes the value a record created, then its key when that holds nothing any more, and so
// on upwards until the first key that holds a value or a sub-key. A value in a key that holds
// the system's settings stays, and so does a protected key (registry_keys.h); each refusal
// is noted in the action journal. `ownServices` are the services this run removed.
void RemoveCreatedRegValue(RegistryMachine& machine, const RegValueItem& item, const LeadBytes& leadBytes,
                           const OwnServices& ownServices = {});

// Deletes `key` under root number `root` with all its sub-keys, the deepest first. Protected
// keys are refused (and noted), and so is a tree with a path longer than kLongestKeyPath:
// then the key above that path stays too, since deleting it would take the refused keys along.
void DeleteRegTree(RegistryMachine& machine, const std::string& key, std::uint32_t root, const LeadBytes& leadBytes,
                   const OwnServices& ownServices = {});

}  // namespace dellwyn
