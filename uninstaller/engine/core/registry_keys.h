// Rules about registry key paths that need no registry: which keys the removal of keys never
// deletes, and how long a key path may be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "character_scan.h"

namespace dellwyn {

// The longest key path the tree removal walks, a sub-key's name included. A longer path is
// refused, never cut: a cut path would name another key.
constexpr std::size_t kLongestKeyPath = 383;

// A key no removal of keys may delete: the root itself (an empty path), the keys that the
// system and every program share ("Software", "Software\Microsoft\Windows\CurrentVersion",
// "System", "CLSID" ... under any root), and under HKEY_USERS a user's whole hive. Compared
// without regard to letter case, to doubled backslashes or to backslashes at either end.
bool IsProtectedKey(std::uint32_t root, const std::string& key, const LeadBytes& leadBytes);

// The key path without its last component; empty when it has only one.
std::string ParentKey(const std::string& key, const LeadBytes& leadBytes);

}  // namespace dellwyn
