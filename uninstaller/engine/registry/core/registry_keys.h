// Rules about registry key paths that need no registry: which keys the removal of keys and
// values never deletes, and how long a key path may be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/character_scan.h"

namespace dellwyn {

// The longest key path the tree removal walks, a sub-key's name included. A longer path is
// refused, never cut: a cut path would name another key.
constexpr std::size_t kLongestKeyPath = 383;

// The names of the services this run stopped and deleted as its installation's own. Their
// keys under HKEY_LOCAL_MACHINE SYSTEM\CurrentControlSet\Services (and under the numbered
// control sets) are the only keys of the machine's SYSTEM hive a removal may take.
using OwnServices = std::vector<std::string>;

// A key no removal of keys may delete, neither as a tree nor as an emptied parent:
//   - a root, a key whose path holds a NUL (the system would see a shorter name), and every
//     key of a root this system cannot tell (HKEY_CURRENT_CONFIG is a view of the machine's
//     SYSTEM hive, so all of it counts);
//   - under HKEY_LOCAL_MACHINE everything at or below SYSTEM, SAM, SECURITY, HARDWARE and
//     BCD00000000, except the keys of OwnServices;
//   - the keys that the system and every program share (the Software, Classes and user-hive
//     lists in registry_keys.cpp) and every key above one of them. HKEY_USERS "<user>\" and
//     "<user>_Classes\", a "Software\Classes\" and a "Wow6432Node\" are taken off first, so
//     that each list holds for every view of the same key;
//   - the file classes the system owns (exefile, .exe, Directory, * ...) with the keys that
//     make them work: their direct sub-keys, the handler lists under "shellex" and the
//     system's verbs under "shell".
// Keys are compared by their components, whole characters at a time, letter case ignored;
// empty components (doubled or stray backslashes) are passed over.
bool IsProtectedKey(std::uint32_t root, const std::string& key, const LeadBytes& leadBytes,
                    const OwnServices& ownServices = {});

// A key whose values no removal may delete: the keys of the machine's SYSTEM hive and the
// like (as IsProtectedKey), the keys that hold the system's own settings as values
// (Windows\CurrentVersion, Winlogon, the shell folders ...), and the parts of the system's
// file classes that say how a file is opened. Values that programs add to shared keys (Run,
// App Paths, Uninstall, OpenWithProgids ...) may still go.
bool HoldsProtectedValues(std::uint32_t root, const std::string& key, const LeadBytes& leadBytes,
                          const OwnServices& ownServices = {});

// The key path without its last component; empty when it has only one.
std::string ParentKey(const std::string& key, const LeadBytes& leadBytes);

}  // namespace dellwyn
