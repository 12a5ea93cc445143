/*
 * Maps the log's root numbers 0 to 4 to the predefined root handles; callers treat nullptr as an
 * unknown root.
 */
#include "engine/registry/registry_roots_win32.h"

namespace dellwyn {

HKEY RegistryRootKey(std::uint32_t rootNumber) {
  switch (rootNumber) {
    case 0: return HKEY_CLASSES_ROOT;
    case 1: return HKEY_CURRENT_USER;
    case 2: return HKEY_LOCAL_MACHINE;
    case 3: return HKEY_USERS;
    case 4: return HKEY_CURRENT_CONFIG;
    default: return nullptr;
  }
}

}  // namespace dellwyn
